// A timed list of input actions replayed into Input: key presses, pointer presses on screen
// points or on UI objects named by scene path, drags and driving-axis values. Tests and the
// command line (--input FILE) load one; the frame loop calls Apply at the input phase, right
// after Input::BeginFrame. Apply allocates nothing while no action is due.
//
// The file is a JSON array of actions (or an object whose "actions" is that array). Each has a
// "kind" and either "frame" (a frame number) or "time" (seconds, compared with the time given
// to Apply); it runs at the first Apply at or past that point, in file order among those due.
//   {"frame": 10, "kind": "keyDown", "key": "Space"}              keyUp likewise
//   {"time": 1.5, "kind": "keyPress", "key": "Escape"}            down now, up the next frame
//   {"frame": 20, "kind": "pointerDown", "position": [640, 360], "pointer": 1}
//   {"frame": 25, "kind": "pointerMove", "position": [650, 360], "pointer": 1}
//   {"frame": 30, "kind": "pointerUp", "pointer": 1}              where it is, or at a place
//   {"frame": 40, "kind": "click", "target": "Canvas/Driving/Gas"}  down now, up the next frame
//   {"frame": 50, "kind": "drag", "from": [100, 600], "to": [400, 600], "frames": 10}
//   {"frame": 60, "kind": "axis", "name": "Throttle", "value": 1}  holds until changed
// A place is "position": [x, y] in reference-canvas pixels (1280x720, y down) or "target": a
// UI object's scene path; a drag's "from" and "to" take either form. "pointer" is the pointer
// id (default 0). A drag goes down at "from", moves an equal step on each of the next
// "frames" frames, reaching "to" on the last, and goes up there on the frame after.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace pl {

struct ScriptedAction;  // one parsed action and its progress; defined with the parser

class ScriptedInput {
 public:
  // Screen point (reference pixels) of the UI object at a scene path, or nullopt when there
  // is none. Installed by the UI layer.
  using TargetResolver = std::function<std::optional<Vec2>(std::string_view path)>;

  // Both throw std::runtime_error naming the source, the action index (from 0) and the field
  // at fault, e.g. `input.json: action 3: unknown key "Spcae" in field "key"; ...`.
  static ScriptedInput FromFile(const std::string& path);
  static ScriptedInput FromText(std::string_view json, std::string_view sourceName = "script");

  // Process-wide; an empty function removes it. Without one, or for a path it does not know,
  // an action aimed at a target is logged as an error and skipped.
  static void SetTargetResolver(TargetResolver resolver);

  void Apply(int64_t frameNumber, double time);

  // Every action has run to its end (presses released, drags finished).
  bool Finished() const;
  size_t ActionCount() const;
  const std::string& Source() const { return _source; }

  ScriptedInput(ScriptedInput&&) noexcept;
  ScriptedInput& operator=(ScriptedInput&&) noexcept;
  ~ScriptedInput();

 private:
  ScriptedInput();

  std::string _source;
  std::vector<ScriptedAction> _actions;
  size_t _firstOpen = 0;  // actions before this one are all done
};

}  // namespace pl
