// Records every input the game receives, frame by frame (keys, pointers, driving axes, tilt),
// as a scripted-input file that --input replays: the command line's --record. It hears Input
// being fed, so a windowed run, a headless run and a replay record alike. Collecting costs
// nothing while it is off.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/Input.h"

namespace pl {

class InputRecorder {
 public:
  static void Start();  // forgets anything recorded before
  static void Stop();
  static bool active() { return _active; }

  // Fed by Input for each change it accepts, with the frame it happens in.
  static void KeyChanged(Key key, bool down);
  static void PointerChanged(int64_t id, Vec2 position, PointerPhase phase);
  static void AxisSet(Axis axis, float value);

  // The recording as a JSON array of actions, one a line; false with why on a write error.
  static std::string Text();
  static bool WriteFile(const std::string& path, std::string& why);

 private:
  static inline bool _active = false;
};

}  // namespace pl
