// Process-wide input for the current frame: keys, pointers and touches, the driving axes and
// the emulated tilt. The window layer and the scripted input source feed it at the input phase
// of the frame loop (after BeginFrame); components read it for the rest of the frame. Neither
// feeding nor reading allocates.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Math.h"
#include "engine/input/Key.h"
#include "engine/input/PadButton.h"

namespace pl {

enum class PointerPhase : uint8_t { Down, Move, Up };

// Steer and Tilt run -1 (left) to 1 (right); LookX -1 (left) to 1 (right) and LookY -1 (down)
// to 1 (up), a game controller's right stick that turns an orbit camera; the others 0
// (released) to 1 (fully pressed).
enum class Axis : uint8_t { Throttle, Brake, Steer, Handbrake, Tilt, LookX, LookY, Count };

// One finger or the mouse button, from the frame it goes down until the frame it goes up.
struct Pointer {
  int64_t id = 0;
  Vec2 position{0};   // reference-canvas pixels: 1280x720, origin top left, y down
  Vec2 delta{0};      // reference pixels moved this frame
  bool down = false;  // went down this frame
  bool held = false;  // is down now
  bool up = false;    // went up this frame (a tap inside one frame has down and up set)
};

class Input {
 public:
  static constexpr Vec2 kReferenceSize{1280, 720};  // pixels
  static constexpr int kMaxPointers = 10;
  // Reference pixels of horizontal travel that make one unit of PointerAxisX().
  static constexpr float kPointerAxisPixels = 10;

  // --- Frame loop -------------------------------------------------------------------------
  // Starts a frame: clears this frame's key and pointer edges and the pointer deltas, and
  // forgets pointers that went up in the previous frame. Held keys and pointers stay held.
  static void BeginFrame();
  // Forgets everything, fed axis values included (tests, start-up).
  static void Reset();
  // Counts BeginFrame calls since the program started; never reset, so it tells one input frame
  // from another even across scene loads and test fixtures.
  static uint64_t frameSerial();

  // --- Feeding (window layer, scripted input, tests) --------------------------------------
  // A down for a key already held is a key repeat and makes no new edge.
  static void OnKey(Key key, bool down);
  // x, y in reference-canvas pixels. A Down for an id already held, or a Move or Up for an id
  // that is not down, is ignored; hover is not tracked.
  static void OnPointer(int64_t id, float x, float y, PointerPhase phase);
  // Value from an analogue source (script, on-screen pedal, gamepad), clamped to the axis's
  // range; it holds until set again.
  static void SetAxis(Axis axis, float value);
  static void SetTilt(float value) { SetAxis(Axis::Tilt, value); }

  // --- Keys --------------------------------------------------------------------------------
  static bool GetKey(Key key);      // held now
  static bool GetKeyDown(Key key);  // went down this frame
  static bool GetKeyUp(Key key);    // went up this frame
  // The back key (Escape, also the device's back button) went down this frame.
  static bool BackPressed() { return GetKeyDown(Key::Escape); }

  // --- Pointers ----------------------------------------------------------------------------
  // Pointers down now or gone up this frame, oldest press first.
  static int PointerCount();
  static const Pointer& GetPointer(int index);  // 0 <= index < PointerCount()
  static const Pointer* FindPointer(int64_t id);
  // The oldest pointer of this frame (the mouse, or the first finger); nullptr when none.
  static const Pointer* PrimaryPointer();
  static bool PrimaryPointerDown();
  static bool PrimaryPointerHeld();
  static bool PrimaryPointerUp();
  // Horizontal movement of the primary pointer this frame in units of kPointerAxisPixels
  // reference pixels; positive to the right, 0 with no pointer and on the frame it goes down.
  static float PointerAxisX();

  // --- Axes --------------------------------------------------------------------------------
  // The keyboard's reading (Up/W throttle, Down/S brake, Left/A and Right/D steer, Space
  // handbrake; the actions "gas", "brake", "steer_left", "steer_right" and "handbrake" of
  // InputBindings instead when the game defined them) or the fed value, whichever is further
  // from rest.
  static float GetAxis(Axis axis);
  // By name ("Throttle", "Brake", "Steer", "Handbrake", "Tilt", "LookX", "LookY"); 0 for an
  // unknown name.
  static float GetAxis(std::string_view name);
  // Tilt of the device, -1..1. Emulated on the desktop: the steer keys tilt fully, and a
  // script or test may set it.
  static float Tilt() { return GetAxis(Axis::Tilt); }

  static std::string_view AxisName(Axis axis);
  static std::optional<Axis> AxisFromName(std::string_view name);  // exact, case-sensitive
  static float AxisMin(Axis axis);                                 // -1 or 0

  // --- Game-controller buttons (any controller) ---------------------------------------------
  // Fed like keys: a down for a button already held makes no new edge.
  static void OnPadButton(PadButton button, bool down);
  static bool GetPadButton(PadButton button);      // held now
  static bool GetPadButtonDown(PadButton button);  // went down this frame
};

}  // namespace pl
