/*
 * Converts between JSON text and DataValue trees. Reading loads a whole file and passes it to
 * Parse, which lets the library build its ordered tree and then copies that into DataValues.
 * Writing has a compact and a pretty path, and the pretty one measures a value's compact text to
 * decide whether to break it. Both spell strings and numbers through the same helpers, so a scalar
 * looks the same in either.
 */
#include "engine/scene/DataFile.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"

namespace pl {
namespace {

using Ordered = nlohmann::ordered_json;

// Copies the tree recursively, keeping member order. Null, discarded and binary values become
// Null, while an empty array or object keeps its kind because MakeArray and MakeObject set it up
// front.
DataValue FromJson(const Ordered& j) {
  switch (j.type()) {
    case Ordered::value_t::null:
    case Ordered::value_t::discarded:
    case Ordered::value_t::binary:
      return {};
    case Ordered::value_t::boolean:
      return DataValue(j.get<bool>());
    case Ordered::value_t::number_integer:
      return DataValue(j.get<int64_t>());
    case Ordered::value_t::number_unsigned:
      return DataValue(static_cast<int64_t>(j.get<uint64_t>()));
    case Ordered::value_t::number_float:
      return DataValue(j.get<double>());
    case Ordered::value_t::string:
      return DataValue(j.get<std::string>());
    case Ordered::value_t::array: {
      DataValue a = DataValue::MakeArray();
      for (const Ordered& e : j) a.Push(FromJson(e));
      return a;
    }
    case Ordered::value_t::object: {
      DataValue o = DataValue::MakeObject();
      for (auto it = j.begin(); it != j.end(); ++it) o.Set(it.key(), FromJson(it.value()));
      return o;
    }
  }
  return {};
}

void WriteText(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void WriteNumber(std::string& out, double d) {
  // A whole number strictly between -1e15 and 1e15 is written without a fraction or exponent, so
  // 20.0 becomes 20 and is read back as an Integer.
  if (d == static_cast<double>(static_cast<int64_t>(d)) && d > -1e15 && d < 1e15) {
    out += std::to_string(static_cast<int64_t>(d));
    return;
  }
  char buf[32];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  // An older libc++ (the browser build's) has no floating-point to_chars: the shortest %g
  // that reads back as the same number.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  out += buf;
#else
  // to_chars gives the shortest text that reads back as the same double and adds no terminator, so
  // only the part up to r.ptr is appended.
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, r.ptr);
#endif
}

void WriteCompact(std::string& out, const DataValue& v) {
  switch (v.kind()) {
    case DataValue::Kind::Null:
      out += "null";
      break;
    case DataValue::Kind::Bool:
      out += v.AsBool() ? "true" : "false";
      break;
    case DataValue::Kind::Integer:
      out += std::to_string(v.AsInteger());
      break;
    case DataValue::Kind::Number:
      WriteNumber(out, v.AsNumber());
      break;
    case DataValue::Kind::Text:
      WriteText(out, v.AsText());
      break;
    case DataValue::Kind::Array: {
      out += '[';
      for (size_t i = 0; i < v.items().size(); ++i) {
        if (i) out += ", ";
        WriteCompact(out, v.items()[i]);
      }
      out += ']';
      break;
    }
    case DataValue::Kind::Object: {
      out += '{';
      for (size_t i = 0; i < v.members().size(); ++i) {
        if (i) out += ", ";
        WriteText(out, v.members()[i].key);
        out += ": ";
        WriteCompact(out, v.members()[i].value);
      }
      out += '}';
      break;
    }
  }
}

// `used` is how many columns the line holds before the value (indent, key, comma after).
void WritePretty(std::string& out, const DataValue& v, int indent, size_t used) {
  // The value is first written on one line to learn its width. Scalars and empty containers stay
  // that way at any length, as they have nothing to break.
  std::string flat;
  WriteCompact(flat, v);
  const bool container = v.IsArray() || v.IsObject();
  if (!container || v.size() == 0 || used + flat.size() <= DataFile::kLineWidth) {
    out += flat;
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 1), ' ');
  out += v.IsArray() ? "[\n" : "{\n";
  for (size_t i = 0; i < v.size(); ++i) {
    const bool last = i + 1 == v.size();
    out += pad;
    // The comma after a member counts against the width. Directly under the root, member "a" uses
    // 1 for the pad, 1 for the comma, 3 for the quoted key and 2 for the colon and space: 7
    // columns, so a container of up to 93 stays on one line, or 94 as the last member.
    size_t lineUsed = pad.size() + (last ? 0 : 1);
    if (v.IsObject()) {
      const DataValue::Member& m = v.members()[i];
      std::string key;
      WriteText(key, m.key);
      out += key + ": ";
      lineUsed += key.size() + 2;
      WritePretty(out, m.value, indent + 1, lineUsed);
    } else {
      WritePretty(out, v.items()[i], indent + 1, lineUsed);
    }
    out += last ? "\n" : ",\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ');
  out += v.IsArray() ? "]" : "}";
}

}  // namespace

DataValue DataFile::Parse(std::string_view text, const std::string& file) {
  try {
    return FromJson(Ordered::parse(text.begin(), text.end()));
  } catch (const Ordered::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i + 1 < e.byte; ++i) {
      if (text[i] == '\n') {
        line++;
        col = 1;
      } else {
        col++;
      }
    }
    throw ContentError(file + ":" + std::to_string(line) + ":" + std::to_string(col) +
                       ": not valid JSON (" + e.what() + ")");
  }
}

DataValue DataFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path);
}

std::string DataFile::Format(const DataValue& value) {
  std::string out;
  WritePretty(out, value, 0, 0);
  out += '\n';
  return out;
}

std::string DataFile::Compact(const DataValue& value) {
  std::string out;
  WriteCompact(out, value);
  return out;
}

}  // namespace pl
