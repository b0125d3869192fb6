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
//       f.Listen(Events::StopGame, &Blinker::Off);  // subscribed while enabled
//     }
//   };
//   PL_COMPONENT(Blinker)            // in Blinker.cpp, inside namespace pl
//
// Field readers exist for bool, integers, floats, strings, Vec2/3/4, Quat (Euler degrees),
// Color, enums declared with PL_ENUM, handles to objects and components (scene paths), template
// names, nested structs that have a Describe, and std::vector of any of these. Other modules
// add readers by specialising FieldCodec.
//
// Only the JSON library's forward declarations are included here, so the many files that
// describe a component do not compile the whole library: the readers' bodies that look into a
// JSON value live in ComponentRegistry.cpp (the `field::` functions below), and a file that
// reads JSON values itself includes <nlohmann/json.hpp>.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

class EnumInfo;

// The parts of the readers that look into a JSON value, out of line. Each throws a FieldError
// saying what it expected.
namespace field {
// A whole number (an integer, or a float with no fraction).
int64_t WholeNumber(const Json& j);
double Number(const Json& j);
// The index of a member named by a string.
int EnumMember(const Json& j, const EnumInfo& info);
// An object path; nullopt for null (an empty reference).
std::optional<std::string> ObjectPath(const Json& j);
// The size of an array.
size_t ArraySize(const Json& j);
const Json& Element(const Json& j, size_t i);
void ExpectObject(const Json& j);
// Runs `read(index, value)` for each key of the object `j` that is not in `skip`, where index
// is the key's position among `count` names given by `nameAt`; an unknown key is an error that
// lists the known names, and a reader's FieldError is prefixed with the key.
void ReadObject(const Json& j, std::initializer_list<std::string_view> skip, size_t count,
                const std::function<std::string_view(size_t)>& nameAt,
                const std::function<void(size_t, const Json&)>& read);
}  // namespace field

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
    bool ranged = false;
    double min = 0, max = 0;  // inclusive; for arrays of numbers, each element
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
  // The numbers a field declared above accepts (inclusive): a negative mass or box size is a
  // load error naming the range.
  void Range(std::string_view name, double min, double max) {
    for (auto& e : _entries) {
      if (e.name == name) {
        e.ranged = true;
        e.min = min;
        e.max = max;
      }
    }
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

// Throws a FieldError when a number (or a number of an array) lies outside [min, max].
void CheckRange(const Json& j, double min, double max);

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
    out = static_cast<I>(field::WholeNumber(j));
  }
};
template <typename F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static void Read(const Json& j, F& out, LoadContext&) { out = static_cast<F>(field::Number(j)); }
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
    out = static_cast<E>(field::EnumMember(j, EnumInfoOf(E{})));
  }
};

template <>
struct FieldCodec<Handle<SceneObject>> {
  static void Read(const Json& j, Handle<SceneObject>& out, LoadContext& ctx);
};

template <typename C>
struct FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void Read(const Json& j, Handle<C>& out, LoadContext& ctx) {
    std::optional<std::string> path = field::ObjectPath(j);
    if (!path) {
      out.Reset();
      return;
    }
    ctx.DeferReference(std::move(*path), [&out](SceneObject* o) -> std::string {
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
    const size_t n = field::ArraySize(j);
    out.clear();
    out.resize(n);  // sized first: deferred references keep pointing at live elements
    for (size_t i = 0; i < n; ++i) {
      try {
        FieldCodec<V>::Read(field::Element(j, i), out[i], ctx);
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
    field::ExpectObject(j);
    ReadFields(fields, out, j, ctx);
  }
};

// ---- template definitions ----------------------------------------------------------------

template <typename T>
void ReadFields(const Fields<T>& fields, T& obj, const Json& j, LoadContext& ctx,
                std::initializer_list<std::string_view> skip) {
  const auto& entries = fields.entries();
  field::ReadObject(
      j, skip, entries.size(), [&entries](size_t i) -> std::string_view { return entries[i].name; },
      [&](size_t i, const Json& value) {
        if (entries[i].ranged) CheckRange(value, entries[i].min, entries[i].max);
        entries[i].read(obj, value, ctx);
      });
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
      field::ReadObject(
          j, {"type", "enabled"}, 0, [](size_t) { return std::string_view(); },
          [](size_t, const Json&) {});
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
