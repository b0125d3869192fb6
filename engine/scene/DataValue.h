// A parsed JSON value that game code may read and build: course files, the lesson list and
// the level descriptions the course builder hands to the scene loader. It keeps the order of
// an object's keys as written (scene files are created top-down in file order). Reading and
// writing text is DataFile's; this header has no third-party include.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class DataValue {
 public:
  enum class Kind { Null, Bool, Integer, Number, Text, Array, Object };
  struct Member;

  DataValue() = default;
  DataValue(std::nullptr_t);
  DataValue(bool b);
  DataValue(int i);
  DataValue(int64_t i);
  DataValue(double d);
  DataValue(float f);
  DataValue(const char* s);
  DataValue(std::string s);
  DataValue(std::string_view s);
  static DataValue MakeArray(std::initializer_list<DataValue> items = {});
  static DataValue MakeObject();
  // Numbers as an array: [x, y, z].
  static DataValue Numbers(std::initializer_list<double> items);

  Kind kind() const { return _kind; }
  bool IsNull() const { return _kind == Kind::Null; }
  bool IsBool() const { return _kind == Kind::Bool; }
  bool IsInteger() const { return _kind == Kind::Integer; }
  bool IsNumber() const { return _kind == Kind::Integer || _kind == Kind::Number; }
  bool IsText() const { return _kind == Kind::Text; }
  bool IsArray() const { return _kind == Kind::Array; }
  bool IsObject() const { return _kind == Kind::Object; }

  bool AsBool() const { return _bool; }
  int64_t AsInteger() const { return _int; }
  double AsNumber() const { return _number; }
  const std::string& AsText() const { return _text; }

  // Arrays.
  const std::vector<DataValue>& items() const { return _items; }
  size_t size() const;
  const DataValue& operator[](size_t i) const { return _items[i]; }
  DataValue& Push(DataValue v);

  // Objects, in the order their keys were written.
  const std::vector<Member>& members() const { return _members; }
  const DataValue* Find(std::string_view key) const;
  DataValue* Find(std::string_view key);
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // Sets a key (replacing its value where it exists, else appending it); returns the value.
  DataValue& Set(std::string_view key, DataValue v);
  void Erase(std::string_view key);

  // A short text of the value for error messages: "yes", 12, an array...
  std::string Describe() const;

  bool operator==(const DataValue& o) const;

 private:
  Kind _kind = Kind::Null;
  bool _bool = false;
  int64_t _int = 0;
  double _number = 0;
  std::string _text;
  std::vector<DataValue> _items;
  std::vector<Member> _members;
};

struct DataValue::Member {
  std::string key;
  DataValue value;
  bool operator==(const Member&) const = default;
};

// Defined here, where Member is complete: each constructor may have to destroy the members.
inline DataValue::DataValue(std::nullptr_t) {}
inline DataValue::DataValue(bool b) : _kind(Kind::Bool), _bool(b) {}
inline DataValue::DataValue(int i) : _kind(Kind::Integer), _int(i), _number(i) {}
inline DataValue::DataValue(int64_t i)
    : _kind(Kind::Integer), _int(i), _number(static_cast<double>(i)) {}
inline DataValue::DataValue(double d) : _kind(Kind::Number), _number(d) {}
inline DataValue::DataValue(float f) : _kind(Kind::Number), _number(f) {}
inline DataValue::DataValue(const char* s) : _kind(Kind::Text), _text(s) {}
inline DataValue::DataValue(std::string s) : _kind(Kind::Text), _text(std::move(s)) {}
inline DataValue::DataValue(std::string_view s) : _kind(Kind::Text), _text(s) {}
inline size_t DataValue::size() const {
  return _kind == Kind::Object ? _members.size() : _items.size();
}

}  // namespace pl
