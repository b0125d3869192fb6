// The engine log (spdlog underneath) and the capture that tests read. Every line also goes to
// the trace as a `log` record. Callers format with fmt syntax: Log::Info("Call {} event.", n).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace pl {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);

  template <typename... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) {
    Format(LogLevel::Debug, f, std::forward<A>(a)...);
  }
  template <typename... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Format(LogLevel::Info, f, std::forward<A>(a)...);
  }
  template <typename... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Format(LogLevel::Warning, f, std::forward<A>(a)...);
  }
  template <typename... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Format(LogLevel::Error, f, std::forward<A>(a)...);
  }

  // Lines below this level are neither printed nor traced nor captured.
  static void SetLevel(LogLevel level);
  // Console output on or off (tests keep it quiet; the trace and capture still see lines).
  static void SetConsole(bool on);

  static const char* LevelName(LogLevel level);

 private:
  template <typename... A>
  static void Format(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    if (!Enabled(level)) return;
    // A stack buffer keeps short lines free of heap allocations.
    fmt::basic_memory_buffer<char, 256> buf;
    fmt::format_to(std::back_inserter(buf), f, std::forward<A>(a)...);
    Write(level, std::string_view(buf.data(), buf.size()));
  }
  static bool Enabled(LogLevel level);
};

// Records every log line while alive; tests read `lines` or ask Contains().
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear() { lines.clear(); }

  std::vector<LogLine> lines;
};

}  // namespace pl
