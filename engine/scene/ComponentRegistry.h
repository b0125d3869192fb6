// The component registry and the scene-file field readers. Each component type declares its
// name and its scene-settable fields in one place beside its class:
//
//   class Blinker : public Component {
//    public:
//     float period = 0.5f;          // seconds of game time
//     Handle<SceneObject> lamp;
//     static void Describe(Fields<Blinker>& f) {
//       f.ExecutionOrder(-10);
//       f.Field("period", &Blinker::period);
//       f.Field("lamp", &Blinker::lamp);
//     }
//   };
//   PL_COMPONENT(Blinker)            // in Blinker.cpp, inside namespace pl
//
// Field readers exist for bool, integers, floats, strings, Vec2/3/4, Quat (Euler degrees),
// Color, enums declared with PL_ENUM, handles to objects and components (scene paths), template
// names, nested structs that have a Describe, and std::vector of any of these. Other modules
// add readers by specialising FieldCodec.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Subscriptions.h"

namespace pl {

using Json = nlohmann::json;

// A content error: a bad scene, template or level file. The message names the file, the object
// path and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by a field reader with what it expected; the loader adds file, object and field.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Short JSON text of a bad value for error messages.
std::string DescribeJson(const Json& j);

// What field readers may ask of the loader: references are resolved once every object of the
// file exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // `assign` gets the object at `path` (relative to the file's root scope) and returns an
  // error text, or "" when it accepted the object.
  virtual void DeferReference(std::string path,
                              std::function<std::string(SceneObject*)> assign) = 0;
  virtual bool TemplateExists(std::string_view name) const = 0;
};

template <typename M, typename Enable = void>
struct FieldCodec;

// ---- enums -------------------------------------------------------------------------------

class EnumInfo {
 public:
  explicit EnumInfo(std::string_view commaSeparatedMembers);
  const std::vector<std::string>& names() const { return _names; }
  int Find(std::string_view name) const;  // -1 when absent
  std::string Joined() const;

 private:
  std::vector<std::string> _names;
};

// Declares `enum class Name` whose members are readable by name in scene files. Members take
// the values 0, 1, 2... in order.
#define PL_ENUM(Name, ...)                          \
  enum class Name { __VA_ARGS__ };                  \
  inline const ::pl::EnumInfo& EnumInfoOf(Name) {   \
    static const ::pl::EnumInfo info(#__VA_ARGS__); \
    return info;                                    \
  }                                                 \
  inline const std::string& EnumName(Name v) {      \
    static const std::string unknown = "?";         \
    const auto& n = EnumInfoOf(v).names();          \
    auto i = static_cast<size_t>(v);                \
    return i < n.size() ? n[i] : unknown;           \
  }

template <typename E>
concept DeclaredEnum = std::is_enum_v<E> && requires(E e) {
  EnumInfoOf(e);
};

// ---- describing fields -------------------------------------------------------------------

template <typename T>
class Fields {
 public:
  using Reader = std::function<void(T&, const Json&, LoadContext&)>;
  struct Entry {
    std::string name;
    Reader read;
  };

  template <typename M, typename B>
  requires std::is_base_of_v<B, T>
  void Field(std::string name, M B::*member) {
    _entries.push_back({std::move(name), [member](T& obj, const Json& j, LoadContext& ctx) {
                          FieldCodec<M>::Read(j, obj.*member, ctx);
                        }});
  }
  // A field with a custom reader (validation, conversion).
  void Custom(std::string name, Reader read) {
    _entries.push_back({std::move(name), std::move(read)});
  }
  void ExecutionOrder(int order) { _order = order; }
  // A parameterless operation that scene files may bind to (a button's onClick).
  template <typename B>
  requires std::is_base_of_v<B, T>
  void Method(std::string name, void (B::*fn)()) {
    _methods.push_back({std::move(name), [fn](T& obj) { (obj.*fn)(); }});
  }

  // A subscription made while the component is enabled: `fn` runs each time `channel` is
  // raised (Subscriptions.h). Declaration order is registration order.
  template <typename B>
  requires std::is_base_of_v<B, T> && std::is_base_of_v<Component, T>
  void Listen(std::string_view channel, void (B::*fn)()) {
    _subscriptions.push_back(
        {std::string(channel), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
  }

  struct MethodEntry {
    std::string name;
    std::function<void(T&)> call;
  };
  const std::vector<Entry>& entries() const { return _entries; }
  const std::vector<MethodEntry>& methods() const { return _methods; }
  const std::vector<Subscription>& subscriptions() const { return _subscriptions; }
  int order() const { return _order; }

 private:
  std::vector<Entry> _entries;
  std::vector<MethodEntry> _methods;
  std::vector<Subscription> _subscriptions;
  int _order = 0;
};

template <typename T>
concept Describable = requires(Fields<T>& f) {
  T::Describe(f);
};

// Reads the fields of a JSON object into `obj`; unknown keys are errors. `skip` names keys
// that belong to the caller (a component's "type" and "enabled").
template <typename T>
void ReadFields(const Fields<T>& fields, T& obj, const Json& j, LoadContext& ctx,
                std::initializer_list<std::string_view> skip = {});

// ---- component types ---------------------------------------------------------------------

class ComponentType {
 public:
  std::string name;
  int executionOrder = 0;
  bool hasUpdate = true, hasLateUpdate = true, hasFixedUpdate = true;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  // Sets the scene-file fields of a component of this type.
  std::function<void(Component&, const Json&, LoadContext&)> readFields;
  std::vector<std::string> fieldNames;
  // Operations scene files may bind to by name.
  std::vector<std::pair<std::string, std::function<void(Component&)>>> methods;
  const std::function<void(Component&)>* FindMethod(std::string_view method) const {
    for (const auto& [n, fn] : methods) {
      if (n == method) return &fn;
    }
    return nullptr;
  }
  // Declared with Fields::Listen; made on enable, removed on disable.
  std::vector<Subscription> subscriptions;
};

class ComponentRegistry {
 public:
  template <typename T>
  static bool Register(std::string name);
  static const ComponentType* Find(std::string_view name);
  static std::vector<std::string> Names();
  // The type record of T, registered or not (components added from code only).
  template <typename T>
  static const ComponentType& TypeOf();

 private:
  template <typename T>
  static ComponentType Build(std::string name);
  static void Add(const ComponentType* type);
};

#define PL_COMPONENT(Type)                                  \
  [[maybe_unused]] static const bool pl_registered_##Type = \
      ::pl::ComponentRegistry::Register<Type>(#Type);

// ---- readers -----------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& out, LoadContext&);
};
template <typename I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static void Read(const Json& j, I& out, LoadContext&) {
    if (!j.is_number_integer() &&
        !(j.is_number_float() &&
          j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>()))))
      throw FieldError("expects a whole number, got " + DescribeJson(j));
    out = static_cast<I>(j.get<int64_t>());
  }
};
template <typename F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static void Read(const Json& j, F& out, LoadContext&) {
    if (!j.is_number()) throw FieldError("expects a number, got " + DescribeJson(j));
    out = j.get<F>();
  }
};
template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& out, LoadContext&);
};
template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& out, LoadContext&);
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& out, LoadContext&);
};
template <>
struct FieldCodec<Vec4> {
  static void Read(const Json& j, Vec4& out, LoadContext&);
};
// Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static void Read(const Json& j, Quat& out, LoadContext&);
};
// [r, g, b], [r, g, b, a] with channels 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& out, LoadContext&);
};

template <DeclaredEnum E>
struct FieldCodec<E> {
  static void Read(const Json& j, E& out, LoadContext&) {
    const EnumInfo& info = EnumInfoOf(E{});
    if (!j.is_string())
      throw FieldError("expects one of " + info.Joined() + ", got " + DescribeJson(j));
    int v = info.Find(j.get<std::string>());
    if (v < 0) throw FieldError("expects one of " + info.Joined() + ", got " + DescribeJson(j));
    out = static_cast<E>(v);
  }
};

template <>
struct FieldCodec<Handle<SceneObject>> {
  static void Read(const Json& j, Handle<SceneObject>& out, LoadContext& ctx);
};

template <typename C>
struct FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void Read(const Json& j, Handle<C>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return;
    }
    if (!j.is_string()) throw FieldError("expects an object path, got " + DescribeJson(j));
    ctx.DeferReference(j.get<std::string>(), [&out](SceneObject* o) -> std::string {
      C* c = o->GetComponent<C>();
      if (!c) return "has no " + ComponentRegistry::TypeOf<C>().name + " component";
      out.Reset(c);
      return "";
    });
  }
};

// The name of a template under content/templates, checked to exist when the file loads.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
};
template <>
struct FieldCodec<TemplateRef> {
  static void Read(const Json& j, TemplateRef& out, LoadContext& ctx);
};

// Calls bound in a scene file: [{"target": "Canvas/Pause", "component": "GameEvents",
// "method": "PauseGame"}, ...]. Each names an object, one of its components by type, and a
// method that type declared with Fields::Method. Invoke() runs them in order; a target that
// has been destroyed since is skipped.
class PersistentCalls {
 public:
  struct Call {
    Handle<Component> target;
    const std::function<void(Component&)>* method = nullptr;
    std::string description;  // "GameEvents.PauseGame on Canvas/Pause", for logs
  };
  void Invoke() const;
  size_t size() const { return calls.size(); }
  std::vector<Call> calls;
};
template <>
struct FieldCodec<PersistentCalls> {
  static void Read(const Json& j, PersistentCalls& out, LoadContext& ctx);
};

template <typename V>
struct FieldCodec<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& out, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expects an array, got " + DescribeJson(j));
    out.clear();
    out.resize(j.size());  // sized first: deferred references keep pointing at live elements
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<V>::Read(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "] " + e.what());
      }
    }
  }
};

template <typename S>
struct FieldCodec<S, std::enable_if_t<Describable<S> && !std::is_base_of_v<Component, S>>> {
  static void Read(const Json& j, S& out, LoadContext& ctx) {
    static const Fields<S> fields = [] {
      Fields<S> f;
      S::Describe(f);
      return f;
    }();
    if (!j.is_object()) throw FieldError("expects an object, got " + DescribeJson(j));
    ReadFields(fields, out, j, ctx);
  }
};

// ---- template definitions ----------------------------------------------------------------

template <typename T>
void ReadFields(const Fields<T>& fields, T& obj, const Json& j, LoadContext& ctx,
                std::initializer_list<std::string_view> skip) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool skipped = false;
    for (std::string_view s : skip) skipped = skipped || s == key;
    if (skipped) continue;
    const typename Fields<T>::Entry* entry = nullptr;
    for (const auto& e : fields.entries()) {
      if (e.name == key) entry = &e;
    }
    if (!entry) {
      std::string known;
      for (const auto& e : fields.entries()) known += (known.empty() ? "" : ", ") + e.name;
      throw FieldError("field \"" + key +
                       "\" is unknown (known fields: " + (known.empty() ? "none" : known) + ")");
    }
    try {
      entry->read(obj, it.value(), ctx);
    } catch (const FieldError& e) {
      std::string what = e.what();
      // Nested struct errors already start with their own field name.
      if (what.rfind("field \"", 0) == 0) throw FieldError("field \"" + key + "\": " + what);
      throw FieldError("field \"" + key + "\" " + what);
    }
  }
}

template <typename T>
ComponentType ComponentRegistry::Build(std::string name) {
  ComponentType t;
  t.name = std::move(name);
  t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  if constexpr (Describable<T>) {
    auto fields = std::make_shared<Fields<T>>();
    T::Describe(*fields);
    t.executionOrder = fields->order();
    t.subscriptions = fields->subscriptions();
    for (const auto& e : fields->entries()) t.fieldNames.push_back(e.name);
    for (const auto& m : fields->methods()) {
      auto call = m.call;
      t.methods.emplace_back(m.name, [call](Component& c) { call(static_cast<T&>(c)); });
    }
    t.readFields = [fields](Component& c, const Json& j, LoadContext& ctx) {
      ReadFields(*fields, static_cast<T&>(c), j, ctx, {"type", "enabled"});
    };
  } else {
    t.readFields = [](Component&, const Json& j, LoadContext&) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "type" && it.key() != "enabled")
          throw FieldError("field \"" + it.key() + "\" is unknown (known fields: none)");
      }
    };
  }
  return t;
}

template <typename T>
const ComponentType& ComponentRegistry::TypeOf() {
  // One record per C++ type; a registered type names it, others get a generated name.
  static const ComponentType* type = [] {
    static ComponentType t = Build<T>(typeid(T).name());
    return &t;
  }();
  return *type;
}

template <typename T>
const ComponentType& ComponentTypeOf() {
  return ComponentRegistry::TypeOf<T>();
}

template <typename T>
bool ComponentRegistry::Register(std::string name) {
  auto& t = const_cast<ComponentType&>(TypeOf<T>());
  t.name = std::move(name);
  Add(&t);
  return true;
}

}  // namespace pl
