/*
 * Filters log lines by level and passes each one that qualifies to the console, the trace and the
 * live captures, whichever of them are on. One LogState holds the settings, the console logger and
 * the capture list. LogState has no lock, so logging and creating or destroying captures belong on
 * one thread.
 */
#include "engine/log/Log.h"

#include <algorithm>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/log/Trace.h"

namespace pl {
namespace {

struct LogState {
  LogLevel level = LogLevel::Info;
  bool console = true;
  // Not owned: a capture enters itself when constructed and leaves when destroyed, so no pointer
  // here outlives its object.
  std::vector<LogCapture*> captures;
  std::shared_ptr<spdlog::logger> logger;
};

LogState& Logging() {
  static LogState state;
  return state;
}

spdlog::logger& Logger() {
  LogState& s = Logging();
  if (!s.logger) {
    s.logger = spdlog::stderr_color_mt("parkline");
    s.logger->set_pattern("[%^%l%$] %v");
    // The level check happens in Log, so spdlog must let everything through; its default level
    // would drop debug lines.
    s.logger->set_level(spdlog::level::trace);
  }
  return *s.logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

bool Log::Enabled(LogLevel level) {
  // Relies on the enum's order: with the level at Warning (2), Info (1) is refused and Error (3)
  // passes.
  return level >= Logging().level;
}

void Log::SetLevel(LogLevel level) {
  Logging().level = level;
}

void Log::SetConsole(bool on) {
  Logging().console = on;
}

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = Logging();
  if (!Enabled(level)) return;
  // The text goes in as an argument, so braces inside it are not parsed as a format.
  if (s.console) Logger().log(ToSpd(level), "{}", text);
  if (Trace::Enabled()) Trace::Write("log", {{"level", LevelName(level)}, {"text", text}});
  // Copied, because the view may point into the stack buffer of Format.
  for (LogCapture* c : s.captures) c->lines.push_back({level, std::string(text)});
}

LogCapture::LogCapture() {
  Logging().captures.push_back(this);
}

LogCapture::~LogCapture() {
  auto& v = Logging().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool LogCapture::Contains(std::string_view fragment) const {
  return Count(fragment) > 0;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty fragment
// matches every line.
size_t LogCapture::Count(std::string_view fragment) const {
  return std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
    return l.text.find(fragment) != std::string::npos;
  });
}

}  // namespace pl
