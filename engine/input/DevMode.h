// Whether the development keys work: shortcuts that testers use and players must not get (on a
// desktop build a player could otherwise skip what the game charges for). Off unless the
// program was started with --dev; the program sets it once at start-up, components only read it.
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
