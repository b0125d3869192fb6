/*
 * Turns JSON values from scene files into typed fields and keeps the list of component types those
 * files can name. ReadObject matches keys to declared fields and hands each value to a reader,
 * which fills its output or throws a FieldError. As the error passes outwards, keys and array
 * indexes are put in front, so the text leads to the bad value. Object references are only handed
 * to the LoadContext, with callbacks that hold C++ references to the fields, so those fields must
 * keep their address until the callbacks have run.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneObject.h"

namespace pl {
namespace {

// A function-local static, because PL_COMPONENT registers types during static initialisation: the
// list is built on first use, whichever source file registers first.
std::vector<const ComponentType*>& Types() {
  static std::vector<const ComponentType*> types;
  return types;
}

float Number(const Json& j, const char* what) {
  if (!j.is_number()) throw FieldError(std::string("expects ") + what + ", got " + DescribeJson(j));
  return j.get<float>();
}

// The length must be exactly N. Elements are written as they are read, so a bad second element
// throws with the first already stored. Callers pass the address of x and rely on the other
// components following it in memory.
template <int N>
void ReadFloats(const Json& j, float* out, const char* what) {
  if (!j.is_array() || j.size() != N)
    throw FieldError(std::string("expects ") + what + ", got " + DescribeJson(j));
  for (int i = 0; i < N; ++i) out[i] = Number(j[static_cast<size_t>(i)], what);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

namespace field {

int64_t WholeNumber(const Json& j) {
  if (!j.is_number_integer() &&
      !(j.is_number_float() &&
        j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>()))))
    throw FieldError("expects a whole number, got " + DescribeJson(j));
  return j.get<int64_t>();
}

double Number(const Json& j) {
  if (!j.is_number()) throw FieldError("expects a number, got " + DescribeJson(j));
  return j.get<double>();
}

// A value that is not a string takes the same -1 path as an unknown name, so both errors list the
// allowed members.
int EnumMember(const Json& j, const EnumInfo& info) {
  int v = j.is_string() ? info.Find(j.get<std::string>()) : -1;
  if (v < 0) throw FieldError("expects one of " + info.Joined() + ", got " + DescribeJson(j));
  return v;
}

std::optional<std::string> ObjectPath(const Json& j) {
  if (j.is_null()) return std::nullopt;
  if (!j.is_string()) throw FieldError("expects an object path, got " + DescribeJson(j));
  return j.get<std::string>();
}

size_t ArraySize(const Json& j) {
  if (!j.is_array()) throw FieldError("expects an array, got " + DescribeJson(j));
  return j.size();
}

const Json& Element(const Json& j, size_t i) {
  return j[i];
}

void ExpectObject(const Json& j) {
  if (!j.is_object()) throw FieldError("expects an object, got " + DescribeJson(j));
}

// The JSON library's default object type keeps its keys sorted, so fields are read in key order,
// not in the order written in the file or declared in code. Fields the object does not mention
// keep their present values.
void ReadObject(const Json& j, std::initializer_list<std::string_view> skip, size_t count,
                const std::function<std::string_view(size_t)>& nameAt,
                const std::function<void(size_t, const Json&)>& read) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool skipped = false;
    for (std::string_view s : skip) skipped = skipped || s == key;
    if (skipped) continue;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t entry = kNone;
    for (size_t i = 0; i < count; ++i) {
      // The search does not stop at a match, so if a name is declared twice the later entry wins.
      if (nameAt(i) == key) entry = i;
    }
    if (entry == kNone) {
      std::string known;
      for (size_t i = 0; i < count; ++i) (known += known.empty() ? "" : ", ") += nameAt(i);
      throw FieldError("field \"" + key +
                       "\" is unknown (known fields: " + (known.empty() ? "none" : known) + ")");
    }
    try {
      read(entry, it.value());
    } catch (const FieldError& e) {
      std::string what = e.what();
      // Nested struct errors already start with their own field name.
      if (what.rfind("field \"", 0) == 0) throw FieldError("field \"" + key + "\": " + what);
      throw FieldError("field \"" + key + "\" " + what);
    }
  }
}

}  // namespace field

std::string DescribeJson(const Json& j) {
  std::string s = j.dump();
  // Cut to 57 characters plus three dots, so the result is at most 60 bytes long.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// Compares records by address, not by name. The pointer is kept, so the record must outlive the
// registry; Register passes one with static storage.
void ComponentRegistry::Add(const ComponentType* type) {
  auto& v = Types();
  if (std::find(v.begin(), v.end(), type) == v.end()) v.push_back(type);
}

// If two types carry the same name, the one registered first is returned.
const ComponentType* ComponentRegistry::Find(std::string_view name) {
  for (const ComponentType* t : Types()) {
    if (t->name == name) return t;
  }
  return nullptr;
}

// Sorted, because registration order depends on the order of static initialisation.
std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const ComponentType* t : Types()) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

// Takes the member list as PL_ENUM spells it in source and drops all whitespace: "Red, Green"
// gives Red at 0 and Green at 1. A name's position must equal its enum value, since EnumMember's
// result is cast straight to the enum.
EnumInfo::EnumInfo(std::string_view members) {
  std::string cur;
  for (char c : members) {
    if (c == ',') {
      _names.push_back(cur);
      cur.clear();
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      cur += c;
    }
  }
  // The last name has no comma after it; after a trailing comma there is nothing left to add.
  if (!cur.empty()) _names.push_back(cur);
}

int EnumInfo::Find(std::string_view name) const {
  for (size_t i = 0; i < _names.size(); ++i) {
    if (_names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string EnumInfo::Joined() const {
  std::string s;
  for (const auto& n : _names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

void FieldCodec<bool>::Read(const Json& j, bool& out, LoadContext&) {
  if (!j.is_boolean()) throw FieldError("expects true or false, got " + DescribeJson(j));
  out = j.get<bool>();
}

void FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext&) {
  if (!j.is_string()) throw FieldError("expects a text, got " + DescribeJson(j));
  out = j.get<std::string>();
}

void FieldCodec<Vec2>::Read(const Json& j, Vec2& out, LoadContext&) {
  ReadFloats<2>(j, &out.x, "[x, y]");
}

void FieldCodec<Vec3>::Read(const Json& j, Vec3& out, LoadContext&) {
  ReadFloats<3>(j, &out.x, "[x, y, z]");
}

void FieldCodec<Vec4>::Read(const Json& j, Vec4& out, LoadContext&) {
  ReadFloats<4>(j, &out.x, "[x, y, z, w]");
}

void FieldCodec<Quat>::Read(const Json& j, Quat& out, LoadContext&) {
  Vec3 e;
  ReadFloats<3>(j, &e.x, "Euler angles [x, y, z] in degrees");
  out = math::Euler(e);
}

void FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext&) {
  const char* what = "a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb[aa]\"";
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9)
      throw FieldError(std::string("expects ") + what + ", got " + DescribeJson(j));
    if (s[0] != '#') throw FieldError(std::string("expects ") + what + ", got " + DescribeJson(j));
    float ch[4] = {1, 1, 1, 1};
    // Each pass reads one pair of digits after the '#'. "#ff8000" has 7 characters, so i runs 0 to
    // 2 and gives 1, 128/255 (about 0.5) and 0, while alpha stays 1. Nine characters add a fourth
    // pass for alpha.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0)
        throw FieldError(std::string("expects ") + what + ", got " + DescribeJson(j));
      ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError(std::string("expects ") + what + ", got " + DescribeJson(j));
  // A three-element array leaves the fourth channel at 1, fully opaque.
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    ch[i] = Number(j[i], what);
    if (ch[i] < 0 || ch[i] > 1)
      throw FieldError(std::string("expects ") + what + ", got " + DescribeJson(j));
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
}

void FieldCodec<Handle<SceneObject>>::Read(const Json& j, Handle<SceneObject>& out,
                                           LoadContext& ctx) {
  if (j.is_null()) {
    out.Reset();
    return;
  }
  if (!j.is_string()) throw FieldError("expects an object path, got " + DescribeJson(j));
  // The target may not exist yet, so the handle is set later. Until then it keeps its old value,
  // and `out` must neither move nor be destroyed.
  ctx.DeferReference(j.get<std::string>(), [&out](SceneObject* o) -> std::string {
    out.Reset(o);
    return "";
  });
}

void FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& out, LoadContext& ctx) {
  if (!j.is_string()) throw FieldError("expects a template name, got " + DescribeJson(j));
  std::string name = j.get<std::string>();
  // An empty name is accepted as "no template" and is not looked up.
  if (!name.empty() && !ctx.TemplateExists(name))
    throw FieldError("names no template \"" + name + "\"");
  out.name = name;
}

void PersistentCalls::Invoke() const {
  // Copy the bound targets first: a call may load a scene or change this list.
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    // A target that no longer exists gives null and its call is skipped; the later ones still run.
    if (Component* target = c.target.get()) (*c.method)(*target);
  }
}

void FieldCodec<PersistentCalls>::Read(const Json& j, PersistentCalls& out, LoadContext& ctx) {
  if (!j.is_array())
    throw FieldError("expects an array of {\"target\", \"component\", \"method\"}, got " +
                     DescribeJson(j));
  out.calls.clear();
  // Sized before the loop because the deferred callbacks hold references to the elements; growing
  // the list later would move them.
  out.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    std::string at = "[" + std::to_string(i) + "] ";
    if (!e.is_object() || !e.contains("target") || !e.contains("component") ||
        !e.contains("method") || !e["target"].is_string() || !e["component"].is_string() ||
        !e["method"].is_string())
      throw FieldError(at +
                       "expects {\"target\": path, \"component\": type, \"method\": name}, got " +
                       DescribeJson(e));
    std::string typeName = e["component"].get<std::string>();
    std::string method = e["method"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) throw FieldError(at + "names unknown component \"" + typeName + "\"");
    const auto* fn = type->FindMethod(method);
    if (!fn) {
      std::string known;
      for (const auto& [n, f] : type->methods) known += (known.empty() ? "" : ", ") + n;
      throw FieldError(at + "component \"" + typeName + "\" has no method \"" + method +
                       "\" (known: " + (known.empty() ? "none" : known) + ")");
    }
    PersistentCalls::Call& call = out.calls[i];
    // Points into the type's own method list, so that list must not change while the call is in
    // use.
    call.method = fn;
    std::string path = e["target"].get<std::string>();
    call.description = typeName + "." + method + " on " + path;
    ctx.DeferReference(path, [&call, type](SceneObject* o) -> std::string {
      for (const auto& c : o->components()) {
        // Each C++ type has one record, so comparing addresses demands the exact type: a component
        // of a derived class does not match. The first match on the object is bound.
        if (&c->type() == type) {
          call.target.Reset(c.get());
          return "";
        }
      }
      return "has no " + type->name + " component";
    });
  }
}

// ReadFields runs this before the field's reader, so an out-of-range number never reaches the
// object. Both ends are allowed: with 0 to 10, the array [0, 10, 12] fails at 12. Only one level
// of array is opened, so numbers in nested arrays are not checked.
void CheckRange(const Json& j, double min, double max) {
  auto check = [&](const Json& v) {
    if (!v.is_number()) return;  // the field's own reader names the wrong type
    const double d = v.get<double>();
    if (d < min || d > max) {
      std::ostringstream s;
      s << "expects " << min << " to " << max << ", got " << DescribeJson(v);
      throw FieldError(s.str());
    }
  };
  if (j.is_array()) {
    for (const Json& v : j) check(v);
  } else {
    check(j);
  }
}

}  // namespace pl
