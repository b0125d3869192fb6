/*
 * Offers each record to the taps, then builds it as JSON in one shared buffer and sends it to the
 * file, the in-memory capture or both. An open file, a running capture or a tap is each enough to
 * make Enabled() true, which lets callers skip preparing fields nobody wants. TraceState is shared
 * by all calls and has no lock, so records must be written from one thread at a time.
 */
#include "engine/log/Trace.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace pl {
namespace {

struct TraceState {
  FILE* file = nullptr;
  bool capturing = false;
  std::vector<std::string> captured;
  std::string line;  // reused so that writing a record does not allocate once warmed up
  std::vector<Trace::Tap> taps;
};

TraceState& Tracer() {
  static TraceState state;
  return state;
}

void AppendNumber(std::string& out, int64_t v) {
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  out.append(buf, static_cast<size_t>(n));
}

// Nine significant digits are enough to restore a float exactly; a double may lose digits, so
// 1234.56789012 is written as 1234.56789.
void AppendDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no NaN or infinity
    return;
  }
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%.9g", v);
  out.append(buf, static_cast<size_t>(n));
}

}  // namespace

bool Trace::OpenFile(const std::string& path) {
  // The previous file is closed first, so after a failed open no file is active and the error line
  // below cannot land in the old one.
  Close();
  TraceState& s = Tracer();
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) {
    Log::Error("Cannot open trace file {}", path);
    return false;
  }
  s.line.reserve(512);
  return true;
}

void Trace::Close() {
  TraceState& s = Tracer();
  if (s.file) std::fclose(s.file);
  // The null pointer stops Write from using the closed file and makes a second Close harmless.
  s.file = nullptr;
}

void Trace::StartCapture() {
  Tracer().capturing = true;
  Tracer().captured.clear();
}

void Trace::StopCapture() {
  Tracer().capturing = false;
  // The records are dropped here, so read Captured() before stopping.
  Tracer().captured.clear();
}

const std::vector<std::string>& Trace::Captured() {
  return Tracer().captured;
}

void Trace::AddTap(Tap tap) {
  Tracer().taps.push_back(std::move(tap));
}
void Trace::ClearTaps() {
  Tracer().taps.clear();
}

bool Trace::Enabled() {
  return Tracer().file || Tracer().capturing || !Tracer().taps.empty();
}

void Trace::AppendEscaped(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  // The unsigned type keeps bytes from 0x80 up out of the control character branch, so UTF-8 text
  // passes through unchanged.
  for (unsigned char c : text) {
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
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

void Trace::Write(std::string_view kind, std::initializer_list<TraceField> fields) {
  TraceState& s = Tracer();
  // Taps run before the shared buffer is touched, so a tap that writes a record of its own cannot
  // overwrite a half-built one.
  for (size_t i = 0; i < s.taps.size(); ++i) s.taps[i](kind, fields);
  if (!s.file && !s.capturing) return;
  std::string& out = s.line;
  out.clear();
  out += "{\"frame\":";
  AppendNumber(out, Time::frameCount());
  out += ",\"time\":";
  AppendDouble(out, Time::time());
  out += ",\"kind\":\"";
  AppendEscaped(out, kind);
  out += '"';
  for (const TraceField& f : fields) {
    out += ",\"";
    AppendEscaped(out, f.key);
    out += "\":";
    switch (f.type) {
      case TraceField::Type::String:
        out += '"';
        AppendEscaped(out, f.s);
        out += '"';
        break;
      case TraceField::Type::Int:
        AppendNumber(out, f.i);
        break;
      case TraceField::Type::Float:
        AppendDouble(out, f.f);
        break;
      case TraceField::Type::Bool:
        out += f.b ? "true" : "false";
        break;
    }
  }
  out += '}';
  // Must come before the newline is appended below, since both outputs share the same buffer.
  if (s.capturing) s.captured.push_back(out);
  if (s.file) {
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), s.file);
    // Flushing each record lets a reader follow the file during the run and keeps the records
    // already written if the program crashes.
    std::fflush(s.file);
  }
}

}  // namespace pl
