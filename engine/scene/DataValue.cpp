/*
 * Builds, searches, compares and describes values. The kind tells which of the value's fields has
 * meaning, and a Null value turns into an array or object on its first Push or Set. Members sit in
 * a vector, so a lookup scans them in order. References from Push and Set, and pointers from Find,
 * point into these vectors and must not be kept across a later insertion or erase.
 */
#include "engine/scene/DataValue.h"

#include <algorithm>
#include <sstream>

namespace pl {

DataValue DataValue::MakeArray(std::initializer_list<DataValue> items) {
  DataValue v;
  v._kind = Kind::Array;
  v._items.assign(items.begin(), items.end());
  return v;
}

DataValue DataValue::MakeObject() {
  DataValue v;
  v._kind = Kind::Object;
  return v;
}

DataValue DataValue::Numbers(std::initializer_list<double> items) {
  DataValue v = MakeArray();
  for (double d : items) {
    // Whole numbers stay whole so the text reads [0, 1.4, 20], not [0.0, 1.4, 20.0].
    if (d == static_cast<double>(static_cast<int64_t>(d)) && d > -1e15 && d < 1e15)
      v._items.emplace_back(static_cast<int64_t>(d));
    else
      v._items.emplace_back(d);
  }
  return v;
}

DataValue& DataValue::Push(DataValue v) {
  if (_kind == Kind::Null) _kind = Kind::Array;
  _items.push_back(std::move(v));
  return _items.back();
}

const DataValue* DataValue::Find(std::string_view key) const {
  for (const Member& m : _members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

DataValue* DataValue::Find(std::string_view key) {
  for (Member& m : _members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

DataValue& DataValue::Set(std::string_view key, DataValue v) {
  if (_kind == Kind::Null) _kind = Kind::Object;
  // A replaced key keeps its place: setting "a" again in an object with keys a, b leaves a first.
  if (DataValue* existing = Find(key)) {
    *existing = std::move(v);
    return *existing;
  }
  _members.push_back({std::string(key), std::move(v)});
  return _members.back().value;
}

void DataValue::Erase(std::string_view key) {
  std::erase_if(_members, [key](const Member& m) { return m.key == key; });
}

std::string DataValue::Describe() const {
  switch (_kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return _bool ? "true" : "false";
    case Kind::Integer:
      return std::to_string(_int);
    case Kind::Number: {
      std::ostringstream s;
      // The stream's default of six significant digits applies, so 0.12345678 is described as
      // 0.123457; DataFile writes the exact text.
      s << _number;
      return s.str();
    }
    case Kind::Text:
      return "\"" + (_text.size() > 40 ? _text.substr(0, 40) + "..." : _text) + "\"";
    case Kind::Array:
      return "an array of " + std::to_string(_items.size());
    case Kind::Object:
      return "an object";
  }
  return "?";
}

bool DataValue::operator==(const DataValue& o) const {
  // Integer constructors fill _number too, so 2 equals 2.0 although the kinds differ. Number pairs
  // end here and never reach the switch. Objects compare members in order, so the same keys
  // written in another order are unequal.
  if (IsNumber() && o.IsNumber()) return _number == o._number;
  if (_kind != o._kind) return false;
  switch (_kind) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return _bool == o._bool;
    case Kind::Text:
      return _text == o._text;
    case Kind::Array:
      return _items == o._items;
    case Kind::Object:
      return _members == o._members;
    default:
      return false;
  }
}

}  // namespace pl
