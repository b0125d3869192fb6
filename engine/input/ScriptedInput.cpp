/*
 * Parses a JSON list of actions in full before anything runs, then replays it frame by frame into
 * Input. FromText hands each entry to ActionParser, which throws at the first problem, so no
 * partly valid script is ever returned. Apply starts due actions with Begin and moves those that
 * outlast a frame with Continue, keeping their progress in the action itself. The target resolver
 * is shared by the whole process and is asked when an action begins, not while parsing.
 */
#include "engine/input/ScriptedInput.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <spdlog/fmt/fmt.h>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/log/Log.h"
#include "engine/scene/JsonNesting.h"

namespace pl {

// One struct serves all kinds: the parser fills the fields its kind needs and the others keep
// their defaults. The second half is replay state, which Begin and Continue change.
struct ScriptedAction {
  enum class Kind : uint8_t {
    KeyDown,
    KeyUp,
    KeyPress,
    PointerDown,
    PointerUp,
    Click,
    Drag,
    Axis,
    PointerMove
  };
  // A screen point, or a UI object's scene path resolved when the action runs.
  struct Place {
    std::optional<Vec2> point;  // reference pixels
    std::string target;
    // False only when a pointerUp names no place; the parser insists on one for the other pointer
    // kinds.
    bool Given() const { return point || !target.empty(); }
  };

  Kind kind = Kind::KeyDown;
  // Chooses which of frame and time Due compares; the other stays 0 and is ignored.
  bool byTime = false;
  int64_t frame = 0;
  double time = 0;  // seconds
  Key key = Key::A;
  pl::Axis axis = pl::Axis::Throttle;
  float value = 0;
  int64_t pointer = 0;
  Place from;  // the place of pointer actions; the start of a drag
  Place to;    // the end of a drag
  int frames = 0;

  // Progress while replaying.
  int step = -1;  // -1: not begun
  bool done = false;
  // The frame of the last Begin or Continue. Apply goes on only at a greater frame number, so a
  // second call for the same frame moves nothing.
  int64_t lastFrame = 0;
  // Fixed when the action begins, so a click goes up where it went down and a drag keeps its line
  // even if the UI object moves meanwhile.
  Vec2 start{0}, end{0};  // resolved places
};

namespace {

using Json = nlohmann::json;
using Kind = ScriptedAction::Kind;
using Action = ScriptedAction;
using Place = ScriptedAction::Place;

// A function-local static is built on first use, so a resolver can be installed at any point of
// start-up.
ScriptedInput::TargetResolver& Resolver() {
  static ScriptedInput::TargetResolver resolver;
  return resolver;
}

struct KindInfo {
  std::string_view name;
  Kind kind;
  // Names beyond a row's own stay empty, and CheckFields skips them. A kind with more than four
  // fields needs a larger array.
  std::array<std::string_view, 4> fields;  // besides "frame"/"time" and "kind"; "" unused
};

// Drives both the lookup of kind names and the check for unknown fields. A new kind needs a row
// here, a case in Parse and one in Begin, plus one in Continue if it lasts longer than a frame.
const KindInfo kKinds[] = {
    {"keyDown", Kind::KeyDown, {"key"}},
    {"keyUp", Kind::KeyUp, {"key"}},
    {"keyPress", Kind::KeyPress, {"key"}},
    {"pointerDown", Kind::PointerDown, {"position", "target", "pointer"}},
    {"pointerUp", Kind::PointerUp, {"position", "target", "pointer"}},
    {"click", Kind::Click, {"position", "target", "pointer"}},
    {"drag", Kind::Drag, {"from", "to", "frames", "pointer"}},
    {"axis", Kind::Axis, {"name", "value"}},
    {"pointerMove", Kind::PointerMove, {"position", "target", "pointer"}},
};

// This list and the two below are written by hand for error messages only. Nothing ties them to
// the tables that do the matching, so a new kind, key or axis must be added here too.
constexpr std::string_view kKindList =
    "keyDown, keyUp, keyPress, pointerDown, pointerMove, pointerUp, click, drag or axis";
constexpr std::string_view kKeyList =
    "A-Z, 0-9, Left, Right, Up, Down, Space, Escape, Return, Shift or Tab";
constexpr std::string_view kAxisList = "Throttle, Brake, Steer, Handbrake or Tilt";

// A short rendering of a JSON value for error messages.
std::string Shown(const Json& v) {
  std::string s = v.dump();
  // 37 characters and three dots make 40, so a cut text is never longer than the longest uncut
  // one.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Builds the error messages of one action: "<source>: action <i>: <problem>".
class ActionParser {
 public:
  // Keeps a view of the source name and a reference to the JSON, so both must outlive the parser.
  // FromText uses it as a temporary within one statement.
  ActionParser(std::string_view source, size_t index, const Json& json)
      : _source(source), _index(index), _json(json) {}

  template <typename... A>
  [[noreturn]] void Fail(fmt::format_string<A...> f, A&&... a) const {
    // The problem is formatted first and passed on as an argument, so braces in text taken from
    // the script are not read as placeholders.
    throw std::runtime_error(
        fmt::format("{}: action {}: {}", _source, _index, fmt::format(f, std::forward<A>(a)...)));
  }

  Action Parse() const {
    if (!_json.is_object()) Fail("expected an object, got {}", Shown(_json));
    Action a;
    const KindInfo& info = ParseKind();
    a.kind = info.kind;
    // Runs before the values are read, so a misspelt "positon" is reported as an unknown field
    // instead of a missing position.
    CheckFields(info);
    ParseWhen(a);
    switch (a.kind) {
      case Kind::KeyDown:
      case Kind::KeyUp:
      case Kind::KeyPress:
        a.key = ParseKey();
        break;
      case Kind::PointerDown:
      case Kind::PointerMove:
      case Kind::Click:
        a.pointer = ParsePointerId();
        a.from = ParsePlace(true);
        break;
      case Kind::PointerUp:
        a.pointer = ParsePointerId();
        // The place is optional here: without one, Begin releases the pointer where it is held.
        a.from = ParsePlace(false);
        break;
      case Kind::Drag:
        a.pointer = ParsePointerId();
        a.from = ParseDragEnd("from");
        a.to = ParseDragEnd("to");
        a.frames = ParseFrames();
        break;
      case Kind::Axis:
        ParseAxis(a);
        break;
    }
    return a;
  }

 private:
  const KindInfo& ParseKind() const {
    const auto it = _json.find("kind");
    if (it == _json.end()) Fail("missing field \"kind\"; expected {}", kKindList);
    // A kind that is not a string falls through to the same error as an unknown name.
    if (it->is_string()) {
      const auto& name = it->get_ref<const std::string&>();
      for (const KindInfo& k : kKinds) {
        if (k.name == name) return k;
      }
    }
    Fail("unknown kind {} in field \"kind\"; expected {}", Shown(*it), kKindList);
  }

  void CheckFields(const KindInfo& info) const {
    for (const auto& [field, value] : _json.items()) {
      if (field == "kind" || field == "frame" || field == "time") continue;
      bool known = false;
      for (std::string_view f : info.fields) known = known || (!f.empty() && f == field);
      if (known) continue;
      // Builds the tail of the message: for keyDown it is a comma and "key", following the fields
      // common to all kinds.
      std::string allowed;
      for (std::string_view f : info.fields) {
        if (!f.empty()) allowed += fmt::format(", \"{}\"", f);
      }
      Fail("unknown field \"{}\" for kind \"{}\"; it takes \"frame\" or \"time\", \"kind\"{}",
           field, info.name, allowed);
    }
  }

  void ParseWhen(Action& a) const {
    const auto frame = _json.find("frame");
    const auto time = _json.find("time");
    // Checked first, so a script with both is refused rather than one of them silently winning.
    if (frame != _json.end() && time != _json.end()) {
      Fail("has both \"frame\" and \"time\"; give one of them");
    }
    if (frame != _json.end()) {
      if (!IsWholeNumber(*frame) || frame->get<double>() < 0) {
        Fail("field \"frame\" expects a whole number of at least 0, got {}", Shown(*frame));
      }
      a.frame = frame->get<int64_t>();
      return;
    }
    if (time != _json.end()) {
      // The negated comparison would refuse NaN as well, which a plain "less than 0" lets through.
      if (!time->is_number() || !(time->get<double>() >= 0)) {
        Fail("field \"time\" expects seconds of at least 0, got {}", Shown(*time));
      }
      a.byTime = true;
      a.time = time->get<double>();
      return;
    }
    Fail("missing field \"frame\" or \"time\"");
  }

  Key ParseKey() const {
    const auto it = _json.find("key");
    if (it == _json.end()) Fail("missing field \"key\"; keys are {}", kKeyList);
    if (!it->is_string())
      Fail("field \"key\" expects a key name, got {}; keys are {}", Shown(*it), kKeyList);
    const auto& name = it->get_ref<const std::string&>();
    const std::optional<Key> key = KeyFromName(name);
    if (!key) Fail("unknown key \"{}\" in field \"key\"; keys are {}", name, kKeyList);
    return *key;
  }

  int64_t ParsePointerId() const {
    const auto it = _json.find("pointer");
    if (it == _json.end()) return 0;
    if (!IsWholeNumber(*it)) Fail("field \"pointer\" expects a whole number, got {}", Shown(*it));
    return it->get<int64_t>();
  }

  // Returns nullopt instead of failing, so that each caller can name its own field in the error.
  // Extra or missing coordinates count as no point.
  std::optional<Vec2> ParsePoint(const Json& v) const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      return std::nullopt;
    }
    return Vec2(v[0].get<float>(), v[1].get<float>());
  }

  Place ParsePlace(bool required) const {
    const auto pos = _json.find("position");
    const auto target = _json.find("target");
    Place place;
    if (pos != _json.end() && target != _json.end()) {
      Fail("has both \"position\" and \"target\"; give one of them");
    }
    if (pos != _json.end()) {
      place.point = ParsePoint(*pos);
      if (!place.point) {
        Fail("field \"position\" expects [x, y] in reference pixels, got {}", Shown(*pos));
      }
    } else if (target != _json.end()) {
      // An empty path has to be refused because Place uses the empty string to mean that no target
      // was given.
      if (!target->is_string() || target->get_ref<const std::string&>().empty()) {
        Fail("field \"target\" expects a UI object's scene path, got {}", Shown(*target));
      }
      place.target = target->get<std::string>();
    } else if (required) {
      Fail(
          "missing field \"position\" ([x, y] in reference pixels) or \"target\" (a scene "
          "path)");
    }
    return place;
  }

  Place ParseDragEnd(const char* field) const {
    const auto it = _json.find(field);
    if (it == _json.end()) Fail("missing field \"{}\"", field);
    Place place;
    // A string is a scene path and anything else must be a point. An empty string gets past this
    // test, but ParsePoint rejects it, so it ends in the error below.
    if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
      place.target = it->get<std::string>();
      return place;
    }
    place.point = ParsePoint(*it);
    if (!place.point) {
      Fail("field \"{}\" expects [x, y] in reference pixels or a scene path, got {}", field,
           Shown(*it));
    }
    return place;
  }

  int ParseFrames() const {
    const auto it = _json.find("frames");
    if (it == _json.end()) Fail("missing field \"frames\" (how many frames the drag takes)");
    // The range is tested on the double, before the conversion, so a number too large for int is
    // refused and not cut down. The minimum of 1 also keeps Continue from dividing by zero.
    if (!IsWholeNumber(*it) || it->get<double>() < 1 || it->get<double>() > 1e6) {
      Fail("field \"frames\" expects a whole number from 1 to 1000000, got {}", Shown(*it));
    }
    return it->get<int>();
  }

  void ParseAxis(Action& a) const {
    const auto name = _json.find("name");
    if (name == _json.end()) Fail("missing field \"name\"; axes are {}", kAxisList);
    // A name that is not a string becomes nullopt and shares the error for an unknown axis.
    const std::optional<Axis> axis =
        name->is_string() ? Input::AxisFromName(name->get_ref<const std::string&>()) : std::nullopt;
    if (!axis) Fail("unknown axis {} in field \"name\"; axes are {}", Shown(*name), kAxisList);
    a.axis = *axis;
    const auto value = _json.find("value");
    if (value == _json.end()) Fail("missing field \"value\"");
    // The lower limit depends on the axis and comes from Input; the upper limit is 1 for each of
    // them.
    const float lo = Input::AxisMin(*axis);
    if (!value->is_number() || value->get<double>() < lo || value->get<double>() > 1) {
      Fail("field \"value\" expects a number from {} to 1 for \"{}\", got {}", lo,
           Input::AxisName(*axis), Shown(*value));
    }
    a.value = value->get<float>();
  }

  // Accepts floats without a fraction, so 10.0 and 1e3 pass while 2.5 does not. Below 9e15 a
  // double still holds each whole number exactly and fits int64_t.
  static bool IsWholeNumber(const Json& v) {
    if (v.is_number_integer()) return true;
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::floor(d) == d && std::abs(d) < 9e15;
  }

  std::string_view _source;
  size_t _index;
  const Json& _json;
};

bool Due(const Action& a, int64_t frame, double time) {
  // A microsecond of slack so that a time summed from frame steps still fires on its frame.
  return a.byTime ? time + 1e-6 >= a.time : frame >= a.frame;
}

// A fixed point needs no resolver. Failures are logged here with the action's index, so callers
// simply return on nullopt.
std::optional<Vec2> Resolve(const Place& place, std::string_view source, size_t index) {
  if (place.point) return place.point;
  const ScriptedInput::TargetResolver& resolver = Resolver();
  if (!resolver) {
    Log::Error("{}: action {}: cannot find \"{}\": no UI is there to resolve targets", source,
               index, place.target);
    return std::nullopt;
  }
  std::optional<Vec2> point = resolver(place.target);
  if (!point) Log::Error("{}: action {}: no UI object at \"{}\"", source, index, place.target);
  return point;
}

void Begin(Action& a, std::string_view source, size_t index, int64_t frame) {
  a.step = 0;
  a.lastFrame = frame;
  // Being done in advance also covers the early returns: an action whose target is not found is
  // logged once, never retried, and does not keep Finished from becoming true.
  a.done = true;  // single-frame kinds; the others clear it below
  switch (a.kind) {
    case Kind::KeyDown:
      Input::OnKey(a.key, true);
      return;
    case Kind::KeyUp:
      Input::OnKey(a.key, false);
      return;
    case Kind::KeyPress:
      Input::OnKey(a.key, true);
      // Keeps the action open so that Continue sends the release on a later frame.
      a.done = false;
      return;
    case Kind::Axis:
      Input::SetAxis(a.axis, a.value);
      return;
    case Kind::PointerDown:
    case Kind::Click: {
      const std::optional<Vec2> p = Resolve(a.from, source, index);
      if (!p) return;
      Input::OnPointer(a.pointer, p->x, p->y, PointerPhase::Down);
      a.start = *p;
      // A pointerDown ends here and leaves the pointer held; a click stays open for its release.
      a.done = a.kind == Kind::PointerDown;
      return;
    }
    case Kind::PointerMove: {
      const std::optional<Vec2> p = Resolve(a.from, source, index);
      if (p) Input::OnPointer(a.pointer, p->x, p->y, PointerPhase::Move);
      return;
    }
    case Kind::PointerUp: {
      std::optional<Vec2> p;
      if (a.from.Given()) {
        p = Resolve(a.from, source, index);
        // Without an explicit place, the pointer's last position is used, provided it exists and
        // is held.
        if (!p) return;
      } else if (const Pointer* held = Input::FindPointer(a.pointer); held && held->held) {
        p = held->position;
      } else {
        Log::Warning("{}: action {}: pointer {} is not down, so it cannot go up", source, index,
                     a.pointer);
        return;
      }
      Input::OnPointer(a.pointer, p->x, p->y, PointerPhase::Up);
      return;
    }
    case Kind::Drag: {
      const std::optional<Vec2> from = Resolve(a.from, source, index);
      if (!from) return;
      // Both ends are resolved before the press, so a missing end point cannot leave the pointer
      // down with no release to follow.
      const std::optional<Vec2> to = Resolve(a.to, source, index);
      if (!to) return;
      a.start = *from;
      a.end = *to;
      Input::OnPointer(a.pointer, from->x, from->y, PointerPhase::Down);
      a.done = false;
      return;
    }
  }
}

// Advances a begun action by one step for each Apply on a later frame, however many frames have
// passed: going from frame 50 to 53 is still one step of a drag.
void Continue(Action& a, int64_t frame) {
  a.lastFrame = frame;
  // Counted up first, so the first call after Begin works with step 1.
  ++a.step;
  switch (a.kind) {
    case Kind::KeyPress:
      Input::OnKey(a.key, false);
      a.done = true;
      return;
    case Kind::Click:
      Input::OnPointer(a.pointer, a.start.x, a.start.y, PointerPhase::Up);
      a.done = true;
      return;
    case Kind::Drag:
      if (a.step <= a.frames) {
        // For a drag from x 100 to 400 in 10 frames, step 1 gives 100 + 300 * 0.1 = 130 and step
        // 10 gives 400; step 11 takes the other branch and releases. The cast avoids an integer
        // division, which would give 0 until the last step.
        const Vec2 p = a.start + (a.end - a.start) * (static_cast<float>(a.step) / a.frames);
        Input::OnPointer(a.pointer, p.x, p.y, PointerPhase::Move);
      } else {
        Input::OnPointer(a.pointer, a.end.x, a.end.y, PointerPhase::Up);
        a.done = true;
      }
      return;
    // The remaining kinds are done as soon as Begin returns, so Apply does not bring them here;
    // closing them anyway keeps one from staying open for good.
    default:
      a.done = true;
      return;
  }
}

}  // namespace

// Defaulted here and not in the header because the vector's elements must be a complete type when
// it is destroyed or moved, and ScriptedAction is defined only in this file.
ScriptedInput::ScriptedInput() = default;
ScriptedInput::ScriptedInput(ScriptedInput&&) noexcept = default;
ScriptedInput& ScriptedInput::operator=(ScriptedInput&&) noexcept = default;
ScriptedInput::~ScriptedInput() = default;

bool ScriptedInput::Finished() const {
  // An empty script is finished from the start; otherwise this changes only at the end of an
  // Apply.
  return _firstOpen == _actions.size();
}
size_t ScriptedInput::ActionCount() const {
  return _actions.size();
}

ScriptedInput ScriptedInput::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(
        fmt::format("{}: cannot read the input script ({})", path, std::strerror(errno)));
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The path becomes the source name, so both parse errors and replay messages begin with it.
  return FromText(text.str(), path);
}

ScriptedInput ScriptedInput::FromText(std::string_view json, std::string_view sourceName) {
  // Checked on the raw text before the parser sees it; a non-empty answer is the reason for
  // refusing the script.
  if (std::string nesting = JsonNestingError(json); !nesting.empty()) {
    throw std::runtime_error(fmt::format("{}: {}", sourceName, nesting));
  }
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::exception& e) {
    // Not only syntax: a number too large for any type is refused as out of range.
    throw std::runtime_error(fmt::format("{}: not valid JSON: {}", sourceName, e.what()));
  }
  const Json* list = &root;
  // An object without "actions" leaves the pointer at the object itself, which the array test then
  // refuses. The pointer looks into root, so root must live until the loop is over.
  if (root.is_object() && root.contains("actions")) list = &root["actions"];
  if (!list->is_array()) {
    throw std::runtime_error(
        fmt::format("{}: expected a list of actions (a JSON array, or an object with \"actions\")",
                    sourceName));
  }
  ScriptedInput script;
  script._source = std::string(sourceName);
  script._actions.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    script._actions.push_back(ActionParser(sourceName, i, (*list)[i]).Parse());
  }
  return script;
}

void ScriptedInput::SetTargetResolver(TargetResolver resolver) {
  // Also takes effect for scripts already loaded, since their targets are looked up only as each
  // action begins.
  Resolver() = std::move(resolver);
}

// Expects frame numbers that do not go backwards. Both passes start at the first open action;
// finished ones behind it are skipped by their flags. With actions done, done, open, done, the
// index stops at 2 until the third one ends.
void ScriptedInput::Apply(int64_t frameNumber, double time) {
  const size_t n = _actions.size();
  // Actions begun on an earlier frame go first, so a press's release and a new press of the
  // same key on one frame end with the key held.
  for (size_t i = _firstOpen; i < n; ++i) {
    Action& a = _actions[i];
    if (a.step >= 0 && !a.done && frameNumber > a.lastFrame) Continue(a, frameNumber);
  }
  for (size_t i = _firstOpen; i < n; ++i) {
    Action& a = _actions[i];
    // Starting comes after the first pass, so an action begun now gets its next step on a later
    // frame, and a keyPress is down for at least one frame.
    if (a.step < 0 && Due(a, frameNumber, time)) Begin(a, _source, i, frameNumber);
  }
  while (_firstOpen < n && _actions[_firstOpen].done) ++_firstOpen;
}

}  // namespace pl
