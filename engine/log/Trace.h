// The run's trace: one JSON object per line with `frame`, `time` and `kind`, the contract that
// end-to-end tests read. Every subsystem writes through this one writer; it is off unless the
// command line (--trace FILE) or a test opens it. Writing a record does not allocate when the
// text fits the writer's buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

// One field of a record: a string, an integer, a float or a boolean.
struct TraceField {
  enum class Type { String, Int, Float, Bool };
  TraceField(std::string_view k, std::string_view v) : key(k), type(Type::String), s(v) {}
  TraceField(std::string_view k, const char* v) : key(k), type(Type::String), s(v) {}
  TraceField(std::string_view k, const std::string& v) : key(k), type(Type::String), s(v) {}
  TraceField(std::string_view k, int v) : key(k), type(Type::Int), i(v) {}
  TraceField(std::string_view k, int64_t v) : key(k), type(Type::Int), i(v) {}
  TraceField(std::string_view k, double v) : key(k), type(Type::Float), f(v) {}
  TraceField(std::string_view k, float v) : key(k), type(Type::Float), f(v) {}
  TraceField(std::string_view k, bool v) : key(k), type(Type::Bool), b(v) {}

  std::string_view key;
  Type type;
  std::string_view s;
  int64_t i = 0;
  double f = 0;
  bool b = false;
};

class Trace {
 public:
  // Opens (truncates) a trace file. Returns false, with a log line, when it cannot be created.
  static bool OpenFile(const std::string& path);
  static void Close();
  // Keeps every record in memory as well (tests); records are whole JSON lines without the
  // newline.
  static void StartCapture();
  static void StopCapture();
  static const std::vector<std::string>& Captured();

  // A tap sees every record as it is written, before any formatting (the program's --until
  // watches event records this way). Taps turn the trace on.
  using Tap = std::function<void(std::string_view kind, std::initializer_list<TraceField> fields)>;
  static void AddTap(Tap tap);
  static void ClearTaps();

  static bool Enabled();
  static void Write(std::string_view kind, std::initializer_list<TraceField> fields);

  // JSON string escaping shared by the writer and anything else that emits JSON by hand.
  static void AppendEscaped(std::string& out, std::string_view text);
};

}  // namespace pl
