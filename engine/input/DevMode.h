// Whether the development keys work (rewind on I/O, camera views on O/P). Off unless the
// program was started with --dev: on a desktop build a player could otherwise wind back every
// crash for free. The program sets it once at start-up; components only read it.
#pragma once

namespace pl {

class DevMode {
 public:
  static bool enabled() { return _enabled; }
  static void SetEnabled(bool on) { _enabled = on; }

 private:
  static inline bool _enabled = false;
};

}  // namespace pl
