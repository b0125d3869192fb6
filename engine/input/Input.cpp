/*
 * Turns fed events into state that the rest of the program polls. BeginFrame drops the last
 * frame's edges, the On and Set calls then write into one file-wide State, and the getters read
 * it. Axis readings weigh a fed value against the keys, which go through InputBindings where the
 * game defined an action of the right name; InputBindings in turn reads keys and buttons back from
 * here. Key, pointer and axis changes also go to InputRecorder while it is active. The state has
 * no lock, so feeding and reading belong on one thread.
 */
#include "engine/input/Input.h"

#include <array>
#include <cmath>

#include "engine/input/InputBindings.h"
#include "engine/input/InputRecorder.h"
#include "engine/log/Log.h"

namespace pl {

namespace {

constexpr int kAxisCount = static_cast<int>(Axis::Count);
// Kept in the order of Axis: AxisName and AxisFromName use the position as the enum value.
constexpr std::array<std::string_view, kAxisCount> kAxisNames = {
    "Throttle", "Brake", "Steer", "Handbrake", "Tilt", "LookX", "LookY"};

struct State {
  std::array<bool, kKeyCount> held{};
  std::array<bool, kKeyCount> down{};
  std::array<bool, kKeyCount> up{};
  // Kept in press order so the first entry is the primary pointer.
  std::array<Pointer, Input::kMaxPointers> pointers{};
  int pointerCount = 0;
  // BeginFrame leaves this alone, so an analogue value lasts until SetAxis or Reset changes it.
  std::array<float, kAxisCount> fed{};
  std::array<bool, kPadButtonCount> padHeld{};
  std::array<bool, kPadButtonCount> padDown{};
};

State state;
uint64_t g_frameSerial = 0;  // outside State: Reset() keeps counting

size_t Index(Key key) {
  return static_cast<size_t>(key);
}

// Also finds a pointer lifted this frame, since it keeps its slot until the next BeginFrame.
Pointer* Find(int64_t id) {
  for (int i = 0; i < state.pointerCount; ++i) {
    if (state.pointers[i].id == id) return &state.pointers[i];
  }
  return nullptr;
}

float KeyAxis(Key a, Key b) {
  return (Input::GetKey(a) || Input::GetKey(b)) ? 1.0f : 0.0f;
}

// An action the game defined drives the axis; without one, the built-in keys (and the
// controller's A for the handbrake) do.
float ActionAxis(std::string_view name, Key a, Key b) {
  // A defined action replaces the built-in keys altogether: if it has no binding, or bindings are
  // suspended, the axis reads 0 from here and does not fall back to them.
  if (const std::optional<int> action = InputBindings::Find(name))
    return InputBindings::Held(*action) ? 1.0f : 0.0f;
  return KeyAxis(a, b);
}

float KeyboardAxis(Axis axis) {
  switch (axis) {
    case Axis::Throttle:
      return ActionAxis("gas", Key::Up, Key::W);
    case Axis::Brake:
      return ActionAxis("brake", Key::Down, Key::S);
    case Axis::Steer:
    case Axis::Tilt:
      // Holding both directions cancels out: 1 - 1 = 0.
      return ActionAxis("steer_right", Key::Right, Key::D) -
             ActionAxis("steer_left", Key::Left, Key::A);
    case Axis::Handbrake:
      if (const std::optional<int> action = InputBindings::Find("handbrake"))
        return InputBindings::Held(*action) ? 1.0f : 0.0f;
      return (Input::GetKey(Key::Space) || Input::GetPadButton(PadButton::A)) ? 1.0f : 0.0f;
    // The look axes have no keys, so GetAxis returns just their fed value.
    case Axis::LookX:
    case Axis::LookY:
    case Axis::Count:
      break;
  }
  return 0.0f;
}

}  // namespace

void Input::BeginFrame() {
  ++g_frameSerial;
  state.down.fill(false);
  state.up.fill(false);
  state.padDown.fill(false);
  // Packs the held pointers to the front in place. kept never passes i, so no entry is overwritten
  // before it is read, and press order survives: ids 5, 6, 7 with 6 lifted become 5, 7.
  int kept = 0;
  for (int i = 0; i < state.pointerCount; ++i) {
    Pointer p = state.pointers[i];
    if (!p.held) continue;
    p.down = p.up = false;
    p.delta = Vec2(0);
    state.pointers[kept++] = p;
  }
  state.pointerCount = kept;
}

void Input::Reset() {
  state = State{};
}

uint64_t Input::frameSerial() {
  return g_frameSerial;
}

void Input::OnKey(Key key, bool down) {
  const size_t i = Index(key);
  // Only a change of state gets past here. A key pressed and released within one frame ends with
  // both edges set and held false, so GetKeyDown still reports the tap.
  if (i >= state.held.size() || state.held[i] == down) return;
  state.held[i] = down;
  (down ? state.down : state.up)[i] = true;
  if (InputRecorder::active()) InputRecorder::KeyChanged(key, down);
}

void Input::OnPointer(int64_t id, float x, float y, PointerPhase phase) {
  const Vec2 pos(x, y);
  Pointer* p = Find(id);
  switch (phase) {
    case PointerPhase::Down:
      if (p && p->held) return;
      // A pointer lifted earlier in this frame is reused in its old slot, so it keeps its place in
      // the order and its up flag.
      if (!p) {
        // Pointers lifted this frame still take up a slot, so they count towards the maximum as
        // well.
        if (state.pointerCount == kMaxPointers) {
          Log::Warning("Input: more than {} pointers down at once; pointer {} is ignored.",
                       kMaxPointers, id);
          return;
        }
        // The slot may hold data of a pointer that BeginFrame dropped, so it is wiped before use.
        p = &state.pointers[state.pointerCount++];
        *p = Pointer{};
        p->id = id;
      }
      // Pressed again within the frame it was lifted: a new touch, so no jump in the axis.
      p->delta = Vec2(0);
      p->position = pos;
      p->down = p->held = true;
      if (InputRecorder::active()) InputRecorder::PointerChanged(id, pos, phase);
      return;
    case PointerPhase::Move:
    case PointerPhase::Up:
      if (!p || !p->held) return;
      // Adds up over the frame: moves from x 100 to 104 and then 110 give 4 + 6 = 10 pixels, which
      // PointerAxisX reports as 1.
      p->delta += pos - p->position;
      p->position = pos;
      if (phase == PointerPhase::Up) {
        p->held = false;
        p->up = true;
      }
      if (InputRecorder::active()) InputRecorder::PointerChanged(id, pos, phase);
      return;
  }
}

void Input::SetAxis(Axis axis, float value) {
  const auto i = static_cast<size_t>(axis);
  // NaN is dropped, so the axis keeps its last usable value.
  if (i >= state.fed.size() || std::isnan(value)) return;
  const float clamped = math::Clamp(value, AxisMin(axis), 1.0f);
  // Compared before the store below, so the recorder gets changes only, not a value fed again each
  // frame.
  if (InputRecorder::active() && clamped != state.fed[i]) InputRecorder::AxisSet(axis, clamped);
  state.fed[i] = clamped;
}

bool Input::GetKey(Key key) {
  const size_t i = Index(key);
  return i < state.held.size() && state.held[i];
}

bool Input::GetKeyDown(Key key) {
  const size_t i = Index(key);
  return i < state.down.size() && state.down[i];
}

bool Input::GetKeyUp(Key key) {
  const size_t i = Index(key);
  return i < state.up.size() && state.up[i];
}

int Input::PointerCount() {
  return state.pointerCount;
}

const Pointer& Input::GetPointer(int index) {
  return state.pointers.at(index);
}

const Pointer* Input::FindPointer(int64_t id) {
  // The result points into the pointer slots, which BeginFrame repacks, so it should not be kept
  // beyond the frame.
  return Find(id);
}

const Pointer* Input::PrimaryPointer() {
  return state.pointerCount > 0 ? &state.pointers[0] : nullptr;
}

bool Input::PrimaryPointerDown() {
  const Pointer* p = PrimaryPointer();
  return p && p->down;
}

bool Input::PrimaryPointerHeld() {
  const Pointer* p = PrimaryPointer();
  return p && p->held;
}

bool Input::PrimaryPointerUp() {
  const Pointer* p = PrimaryPointer();
  return p && p->up;
}

float Input::PointerAxisX() {
  const Pointer* p = PrimaryPointer();
  return p ? p->delta.x / kPointerAxisPixels : 0.0f;
}

float Input::GetAxis(Axis axis) {
  const auto i = static_cast<size_t>(axis);
  if (i >= state.fed.size()) return 0.0f;
  const float keys = KeyboardAxis(axis);
  const float fed = state.fed[i];
  // The larger magnitude wins and the keys win a tie: fed -0.4 against a held right key gives 1,
  // and with no key held gives -0.4.
  return std::abs(fed) > std::abs(keys) ? fed : keys;
}

float Input::GetAxis(std::string_view name) {
  const std::optional<Axis> axis = AxisFromName(name);
  // An unknown name reads as an axis at rest, so a misspelt one raises no error.
  return axis ? GetAxis(*axis) : 0.0f;
}

std::string_view Input::AxisName(Axis axis) {
  const auto i = static_cast<size_t>(axis);
  return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

std::optional<Axis> Input::AxisFromName(std::string_view name) {
  for (size_t i = 0; i < kAxisNames.size(); ++i) {
    if (kAxisNames[i] == name) return static_cast<Axis>(i);
  }
  return std::nullopt;
}

// Also the lower clamp in SetAxis: -0.5 stays as it is for Steer but becomes 0 for Throttle.
float Input::AxisMin(Axis axis) {
  switch (axis) {
    case Axis::Steer:
    case Axis::Tilt:
    case Axis::LookX:
    case Axis::LookY:
      return -1.0f;
    default:
      return 0.0f;
  }
}

void Input::OnPadButton(PadButton button, bool down) {
  const auto i = static_cast<size_t>(button);
  if (i >= state.padHeld.size() || state.padHeld[i] == down) return;
  state.padHeld[i] = down;
  // Only presses leave an edge; a release just clears the held flag.
  if (down) state.padDown[i] = true;
}

bool Input::GetPadButton(PadButton button) {
  const auto i = static_cast<size_t>(button);
  return i < state.padHeld.size() && state.padHeld[i];
}

bool Input::GetPadButtonDown(PadButton button) {
  const auto i = static_cast<size_t>(button);
  return i < state.padDown.size() && state.padDown[i];
}

}  // namespace pl
