// Reads and writes the content's JSON files as DataValues: course files, the lesson list, the
// formatter's one style. A syntax error is a ContentError naming the file, line and column.
// The JSON library stays inside this file's .cpp.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/DataValue.h"

namespace pl {

class DataFile {
 public:
  DataFile() = delete;

  static DataValue Read(const std::string& path);
  static DataValue Parse(std::string_view text, const std::string& file);
  // The one style of every content file: one-space indent, a container on one line where it
  // fits in kLineWidth columns, else one member per line; a newline at the end.
  static std::string Format(const DataValue& value);
  // Compact single-line text (the loader's input).
  static std::string Compact(const DataValue& value);

  static constexpr int kLineWidth = 100;
};

}  // namespace pl
