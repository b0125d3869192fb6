/*
 * Translates SDL events into the engine's Input: keys, pointers, controller axes and buttons.
 * Handle takes one event at a time and remembers what is held, so that ReleaseAll can later send
 * the matching releases. Pointer 0 is the mouse and finger slots follow from 1. Positions are
 * mapped to canvas units with the size from SetWindowSize, so that size has to follow the window.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/UiDrawList.h"

namespace pl {
namespace {

// Physical key positions, so WASD stays where it is on any keyboard layout.
bool KeyOf(SDL_Scancode sc, Key& out) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    // Works by offset, so Key must list its letters in the same unbroken order as SDL.
    out = static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    return true;
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
    out = static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
    return true;
  }
  switch (sc) {
    // SDL places 0 after 9, outside the range handled above.
    case SDL_SCANCODE_0:
      out = Key::Digit0;
      return true;
    case SDL_SCANCODE_LEFT:
      out = Key::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
      out = Key::Right;
      return true;
    case SDL_SCANCODE_UP:
      out = Key::Up;
      return true;
    case SDL_SCANCODE_DOWN:
      out = Key::Down;
      return true;
    case SDL_SCANCODE_SPACE:
      out = Key::Space;
      return true;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:  // the back button of phones and remotes
      out = Key::Escape;
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      out = Key::Return;
      return true;
    case SDL_SCANCODE_TAB:
      out = Key::Tab;
      return true;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      out = Key::Shift;
      return true;
    default:
      return false;
  }
}

float Stick(int16_t raw) {
  // The raw range reaches -32768, slightly past -1 after the division, hence the clamp.
  const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  const float a = std::abs(v);
  if (a < SdlInput::kStickDeadZone) return 0;
  // Rescales what lies beyond the dead zone so that output starts at 0 instead of jumping. With a
  // dead zone of 0.2, an input of -0.6 would give -0.5.
  return std::copysign((a - SdlInput::kStickDeadZone) / (1 - SdlInput::kStickDeadZone), v);
}

float Trigger(int16_t raw) {
  // Triggers rest at 0 and only go up, so they need neither a sign nor the dead zone.
  return std::clamp(raw / 32767.0f, 0.0f, 1.0f);
}

}  // namespace

SdlInput::~SdlInput() {
  CloseControllers();
}

void SdlInput::CloseControllers() {
  for (SDL_GameController*& c : _controllers) {
    if (c) SDL_GameControllerClose(c);
    // An empty slot marks room for a new controller and keeps a second call from closing the same
    // one again.
    c = nullptr;
  }
}

void SdlInput::SetWindowSize(int width, int height) {
  // At least one pixel, so the canvas mapping never gets an empty window.
  _width = static_cast<float>(std::max(1, width));
  _height = static_cast<float>(std::max(1, height));
}

void SdlInput::PressPad(PadButton button, bool down) {
  // The held state is kept beside the call to Input, as ReleasePads and ReleaseAll send releases
  // only for what is marked here.
  _padsDown[static_cast<int>(button)] = down;
  Input::OnPadButton(button, down);
}

void SdlInput::ReleasePads() {
  for (int b = 0; b < kPadButtonCount; ++b)
    if (_padsDown[b]) PressPad(static_cast<PadButton>(b), false);
}

void SdlInput::PressKey(Key key, bool down) {
  _keysDown[static_cast<int>(key)] = down;
  Input::OnKey(key, down);
}

int SdlInput::FingerSlot(int64_t touch, int64_t finger, bool claim) {
  // Finger ids are only distinct within one touch device, so both ids have to match.
  for (int i = 0; i < kFingers; ++i)
    if (_fingers[i].used && _fingers[i].touch == touch && _fingers[i].finger == finger) return i;
  // Only a finger going down may claim a slot. Movement or lifting of an ignored finger therefore
  // ends here instead of starting a pointer halfway through.
  if (!claim) return -1;
  for (int i = 0; i < kFingers; ++i) {
    if (!_fingers[i].used) {
      _fingers[i] = {true, touch, finger};
      return i;
    }
  }
  return -1;  // more fingers than the game tracks: the extra one is ignored
}

bool SdlInput::Handle(const SDL_Event& e) {
  const CanvasMapping map = CanvasMapping::For(_width, _height);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      // Keys without a mapping still count as handled.
      if (!KeyOf(e.key.keysym.scancode, key)) return true;
      // Auto-repeat is dropped, so holding a key gives one press.
      if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
      PressKey(key, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as mouse events; those arrive as fingers already.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const Vec2 p = map.ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Skips a change that is already known, such as the late button release after ReleaseAll has
      // lifted the pointer.
      if (down == _mouseDown) return true;
      _mouseDown = down;
      Input::OnPointer(0, p.x, p.y, down ? PointerPhase::Down : PointerPhase::Up);
      return true;
    }
    case SDL_MOUSEMOTION: {
      // The mouse acts like a finger: it reports movement only while the button is held.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) return true;
      const Vec2 p = map.ToCanvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      Input::OnPointer(0, p.x, p.y, PointerPhase::Move);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int slot = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return true;
      // SDL gives finger positions as 0..1 of the window, unlike the mouse's pixels, so they are
      // scaled up first.
      const Vec2 p = map.ToCanvas({e.tfinger.x * _width, e.tfinger.y * _height});
      const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
      Input::OnPointer(slot + 1, p.x, p.y, phase);
      // The slot is freed only after Up was sent with its number; the next finger down may then
      // reuse it.
      if (phase == PointerPhase::Up) _fingers[slot].used = false;
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      for (SDL_GameController*& c : _controllers) {
        if (c) continue;
        // For an added device, which is a device index; the removal event below carries an
        // instance id instead, so the two are not interchangeable. With all slots taken the
        // controller is not opened.
        c = SDL_GameControllerOpen(e.cdevice.which);
        break;
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      for (SDL_GameController*& c : _controllers) {
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
          SDL_GameControllerClose(c);
          c = nullptr;
          // A controller that is gone sends no more motion, so a trigger held at that moment would
          // keep driving the vehicle.
          Input::SetAxis(Axis::Throttle, 0);
          Input::SetAxis(Axis::Brake, 0);
          Input::SetAxis(Axis::Steer, 0);
          Input::SetAxis(Axis::Handbrake, 0);
          Input::SetAxis(Axis::LookX, 0);
          ReleasePads();
          Input::SetAxis(Axis::LookY, 0);
        }
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          Input::SetAxis(Axis::Throttle, Trigger(e.caxis.value));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          Input::SetAxis(Axis::Brake, Trigger(e.caxis.value));
          break;
        case SDL_CONTROLLER_AXIS_LEFTX:
          Input::SetAxis(Axis::Steer, Stick(e.caxis.value));
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          Input::SetAxis(Axis::LookX, Stick(e.caxis.value));
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:  // SDL counts down as positive
          // Negated so that up is positive.
          Input::SetAxis(Axis::LookY, -Stick(e.caxis.value));
          break;
        default:
          break;
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // PadButton follows SDL's button order; the input bindings turn buttons into actions.
      static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 == kPadButtonCount);
      if (e.cbutton.button < kPadButtonCount)
        PressPad(static_cast<PadButton>(e.cbutton.button), down);
      // These buttons also act as keys, so code that only knows the keyboard, such as Escape and
      // the arrows, responds to a controller as well.
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_B:
          PressKey(Key::Escape, down);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          PressKey(Key::Return, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          PressKey(Key::Left, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          PressKey(Key::Right, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          PressKey(Key::Up, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          PressKey(Key::Down, down);
          break;
        default:
          break;
      }
      return true;
    }
    default:
      // Tells the caller that the event was not for input.
      return false;
  }
}

void SdlInput::ReleaseAll() {
  // PressKey clears each flag as it sends the release, so a second call sends nothing.
  for (int k = 0; k < kKeyCount; ++k)
    if (_keysDown[k]) PressKey(static_cast<Key>(k), false);
  ReleasePads();
  if (_mouseDown) {
    _mouseDown = false;
    // The release happens at the pointer's last known position, as there is no event to take one
    // from. If Input no longer has the pointer, only the local flag is cleared.
    if (const Pointer* p = Input::FindPointer(0))
      Input::OnPointer(0, p->position.x, p->position.y, PointerPhase::Up);
  }
  for (int i = 0; i < kFingers; ++i) {
    if (!_fingers[i].used) continue;
    // Later movement of a finger still on the glass finds no slot and is ignored until it goes
    // down again.
    _fingers[i].used = false;
    if (const Pointer* p = Input::FindPointer(i + 1))
      Input::OnPointer(i + 1, p->position.x, p->position.y, PointerPhase::Up);
  }
}

}  // namespace pl
