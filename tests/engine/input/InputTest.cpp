/*
 * Tests what a game reads from Input after keys, pointers and axis values are fed in, first by
 * direct calls and then through JSON scripts. Each test opens a frame with BeginFrame, which drops
 * the edges and movement of the frame before, then feeds input or lets ScriptedInput::Apply feed
 * what is due, and reads the state last. Input and the script target resolver are static, so the
 * fixture puts both back around each test. The script tests write the state of a frame as one line
 * of text with Observe, and Replay gathers these lines, so a whole run compares with a list of
 * strings.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"

namespace pl {
namespace {

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);  // the warnings below are expected; LogCapture still sees them
    Input::Reset();
    // An empty function stands for no resolver, which TargetsWithoutAResolverAreLoggedAndSkipped
    // depends on.
    ScriptedInput::SetTargetResolver({});
  }
  // Cleared afterwards too, or a key left held or a resolver would reach whichever test runs next
  // in the same program.
  void TearDown() override {
    Input::Reset();
    ScriptedInput::SetTargetResolver({});
  }
};

// The three answers for one key, compared together, so an edge that should not be there fails a
// test just as a missing one does.
struct KeyState {
  bool held, down, up;
  bool operator==(const KeyState&) const = default;
};

KeyState Read(Key k) {
  return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)};
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  Input::BeginFrame();
  Input::OnKey(Key::Space, true);
  EXPECT_EQ(Read(Key::Space), (KeyState{true, true, false}));
  EXPECT_EQ(Read(Key::A), (KeyState{false, false, false}));

  // The new frame ends the down edge but keeps the key held. The repeat must not raise the edge
  // again.
  Input::BeginFrame();
  Input::OnKey(Key::Space, true);  // key repeat from the window
  EXPECT_EQ(Read(Key::Space), (KeyState{true, false, false}));

  Input::BeginFrame();
  Input::OnKey(Key::Space, false);
  EXPECT_EQ(Read(Key::Space), (KeyState{false, false, true}));

  // Nothing is fed in this frame: BeginFrame alone ends the up edge.
  Input::BeginFrame();
  EXPECT_EQ(Read(Key::Space), (KeyState{false, false, false}));

  // Pressed and released between two frames: both edges show, the key is not held.
  Input::BeginFrame();
  Input::OnKey(Key::Return, true);
  Input::OnKey(Key::Return, false);
  EXPECT_EQ(Read(Key::Return), (KeyState{false, true, true}));
  Input::BeginFrame();
  EXPECT_EQ(Read(Key::Return), (KeyState{false, false, false}));
}

TEST_F(InputTest, BackPressedOnlyOnTheFrameEscapeGoesDown) {
  std::vector<bool> seen;
  // Frame number and whether Escape goes down. The key stays held through frame 2, so a check of
  // the held state would wrongly give true twice.
  const std::vector<std::pair<int, bool>> feed = {{1, true}, {3, false}};
  for (int frame = 0; frame < 5; ++frame) {
    Input::BeginFrame();
    for (const auto& [at, down] : feed) {
      if (at == frame) Input::OnKey(Key::Escape, down);
    }
    seen.push_back(Input::BackPressed());
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
  // Needs key values that run from 0 without gaps. Two keys with the same name would fail here,
  // since KeyFromName can give back only one of them.
  for (int i = 0; i < kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  EXPECT_EQ(KeyFromName("7"), Key::Digit7);
  // Names match by exact case, and a name that fits no key gives nullopt rather than some default
  // key.
  EXPECT_EQ(KeyFromName("space"), std::nullopt);
  EXPECT_EQ(KeyFromName(""), std::nullopt);
}

TEST_F(InputTest, SeveralTouchesAtOnce) {
  Input::BeginFrame();
  Input::OnPointer(7, 100, 600, PointerPhase::Down);   // gas
  Input::OnPointer(9, 1100, 600, PointerPhase::Down);  // steering
  Input::OnPointer(7, 500, 500, PointerPhase::Down);   // repeated down: ignored
  Input::OnPointer(3, 10, 10, PointerPhase::Move);     // hover: not tracked
  ASSERT_EQ(Input::PointerCount(), 2);
  EXPECT_EQ(Input::GetPointer(0).id, 7);
  // Still where the first down put it: the repeated down at 500, 500 neither moved pointer 7 nor
  // added a second entry for it.
  EXPECT_EQ(Input::GetPointer(0).position, Vec2(100, 600));
  EXPECT_TRUE(Input::GetPointer(1).down && Input::GetPointer(1).held);
  EXPECT_EQ(Input::PrimaryPointer()->id, 7);
  EXPECT_TRUE(Input::PrimaryPointerDown());
  EXPECT_EQ(Input::FindPointer(3), nullptr);

  Input::BeginFrame();
  Input::OnPointer(9, 1150, 610, PointerPhase::Move);
  Input::OnPointer(7, 100, 600, PointerPhase::Up);
  // A lifted pointer stays in the list for the rest of its frame, with up set and held cleared, so
  // the game can still see where it was let go.
  const Pointer* gas = Input::FindPointer(7);
  const Pointer* steer = Input::FindPointer(9);
  ASSERT_TRUE(gas && steer);
  EXPECT_TRUE(gas->up);
  EXPECT_FALSE(gas->held);
  EXPECT_TRUE(steer->held && !steer->down);
  // From 1100, 600 to 1150, 610.
  EXPECT_EQ(steer->delta, Vec2(50, 10));
  EXPECT_TRUE(Input::PrimaryPointerUp());  // the first finger is still primary on its last frame

  Input::BeginFrame();
  ASSERT_EQ(Input::PointerCount(), 1);
  // Pointer 7 left the list when this frame began, so the finger that is still down becomes
  // primary.
  EXPECT_EQ(Input::PrimaryPointer()->id, 9);
  EXPECT_TRUE(Input::PrimaryPointerHeld());
  // Becoming primary is not a press: pointer 9 went down two frames ago.
  EXPECT_FALSE(Input::PrimaryPointerDown());
  // Movement belongs to one frame. Without a new move it is back to zero, or the 50, 10 of the
  // last frame would count twice.
  EXPECT_EQ(Input::PrimaryPointer()->delta, Vec2(0));
  Input::OnPointer(7, 5, 5, PointerPhase::Up);  // no longer down: ignored
  EXPECT_EQ(Input::PointerCount(), 1);
}

TEST_F(InputTest, PointersBeyondCapacityAreIgnoredWithAWarning) {
  LogCapture log;
  Input::BeginFrame();
  // The ids 0 to kMaxPointers are one more than fit. The last one is refused, and those already
  // down keep their places.
  for (int id = 0; id <= Input::kMaxPointers; ++id) {
    Input::OnPointer(id, 10.0f * id, 0, PointerPhase::Down);
  }
  EXPECT_EQ(Input::PointerCount(), Input::kMaxPointers);
  EXPECT_EQ(Input::FindPointer(Input::kMaxPointers), nullptr);
  // The refused id equals kMaxPointers, so this text holds only for a capacity of 10 and must
  // change along with it.
  EXPECT_TRUE(log.Contains("pointer 10 is ignored"));
}

TEST_F(InputTest, PointerAxisFollowsThePrimaryPointerOnly) {
  std::vector<float> axis;
  Input::BeginFrame();
  axis.push_back(Input::PointerAxisX());  // nothing down
  Input::OnPointer(1, 600, 300, PointerPhase::Down);
  axis.push_back(Input::PointerAxisX());  // goes down: no movement yet
  Input::BeginFrame();
  Input::OnPointer(1, 610, 300, PointerPhase::Move);
  Input::OnPointer(1, 625, 290, PointerPhase::Move);  // moves add up within a frame
  Input::OnPointer(2, 100, 100, PointerPhase::Down);  // a second finger...
  axis.push_back(Input::PointerAxisX());
  Input::BeginFrame();
  Input::OnPointer(2, 400, 100, PointerPhase::Move);  // ...does not drive the axis
  Input::OnPointer(1, 605, 290, PointerPhase::Up);    // lifting after a move counts
  axis.push_back(Input::PointerAxisX());
  Input::BeginFrame();
  axis.push_back(Input::PointerAxisX());  // second finger is primary now, not moving
  // The axis is a tenth of the pixels moved in the frame: 600 to 625 gives 2.5, and 625 to 605
  // gives -2. In that last frame the second finger moves 300 pixels, which would add 30 if it
  // counted.
  EXPECT_EQ(axis, (std::vector<float>{0, 0, 2.5f, -2.0f, 0}));
}

TEST_F(InputTest, DrivingAxesFromKeysAndFedValues) {
  struct Case {
    std::vector<Key> held;
    std::map<Axis, float> fed;
    std::map<Axis, float> expected;  // axes not listed read 0
  };
  // Two keys for the same axis do not add up: S and Down together still give a Brake of 1. A held
  // key beats a fed value, so D reads 1 although Steer was fed -0.4. Fed values are cut to the
  // range of their axis: Throttle 2 becomes 1, Brake -1 becomes 0 and Tilt -3 becomes -1.
  const Case cases[] = {
      {{}, {}, {}},
      {{Key::W}, {}, {{Axis::Throttle, 1}}},
      {{Key::Up}, {}, {{Axis::Throttle, 1}}},
      {{Key::S, Key::Down}, {}, {{Axis::Brake, 1}}},
      {{Key::A}, {}, {{Axis::Steer, -1}, {Axis::Tilt, -1}}},
      {{Key::Right}, {}, {{Axis::Steer, 1}, {Axis::Tilt, 1}}},
      {{Key::D, Key::Left}, {}, {}},  // both ways cancel
      {{Key::Space}, {}, {{Axis::Handbrake, 1}}},
      {{}, {{Axis::Steer, -0.4f}}, {{Axis::Steer, -0.4f}}},
      {{Key::D}, {{Axis::Steer, -0.4f}}, {{Axis::Steer, 1}, {Axis::Tilt, 1}}},  // keys win
      {{}, {{Axis::Throttle, 2}, {Axis::Brake, -1}}, {{Axis::Throttle, 1}}},    // clamped
      {{}, {{Axis::Tilt, -3}}, {{Axis::Tilt, -1}}},
      {{}, {{Axis::Handbrake, 0.5f}}, {{Axis::Handbrake, 0.5f}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The rows have no names, so a failure is found by its index.
    SCOPED_TRACE(testing::Message() << "case " << i);
    // Held keys and fed values stay until they are changed, so without a reset each row would add
    // to the rows before it.
    Input::Reset();
    Input::BeginFrame();
    for (Key k : c.held) Input::OnKey(k, true);
    for (const auto& [axis, value] : c.fed) Input::SetAxis(axis, value);
    Input::BeginFrame();  // held keys and fed values outlast the frame
    // Goes through all axes, not just the listed ones, to catch a key that also moves an axis it
    // should leave alone.
    for (int a = 0; a < static_cast<int>(Axis::Count); ++a) {
      const Axis axis = static_cast<Axis>(a);
      const auto it = c.expected.find(axis);
      const float want = it == c.expected.end() ? 0.0f : it->second;
      EXPECT_FLOAT_EQ(Input::GetAxis(axis), want) << Input::AxisName(axis);
      // Looking an axis up by name must give the same value as by enum.
      EXPECT_FLOAT_EQ(Input::GetAxis(Input::AxisName(axis)), want) << Input::AxisName(axis);
    }
  }
  // A name that belongs to no axis reads as 0 and does not throw.
  EXPECT_EQ(Input::GetAxis("Gas"), 0.0f);
}

// --- Scripted input ---------------------------------------------------------------------

TEST_F(InputTest, BadScriptsNameTheSourceTheActionAndTheField) {
  struct Case {
    const char* json;
    const char* message;  // expected at the start of the error
  };
  // The messages count actions from 0. The row with "Spcae" has three good actions before the bad
  // one, so it must report action 3. Messages that go on to list the allowed names are given here
  // only up to the first of them, which lets the lists grow at the end without touching these
  // rows.
  const Case cases[] = {
      {"not json", "input.json: not valid JSON"},
      {R"({"steps": []})", "input.json: expected a list of actions"},
      {"[5]", "input.json: action 0: expected an object, got 5"},
      {R"([{"frame": 1}])", "input.json: action 0: missing field \"kind\""},
      {R"([{"frame": 1, "kind": "jump"}])",
       "input.json: action 0: unknown kind \"jump\" in field \"kind\"; expected keyDown"},
      {R"([{"kind": "keyDown", "key": "A"}])",
       "input.json: action 0: missing field \"frame\" or \"time\""},
      {R"([{"frame": 1, "time": 2, "kind": "keyDown", "key": "A"}])",
       "input.json: action 0: has both \"frame\" and \"time\""},
      {R"([{"frame": -1, "kind": "keyDown", "key": "A"}])",
       "input.json: action 0: field \"frame\" expects a whole number of at least 0, got -1"},
      {R"([{"frame": 1.5, "kind": "keyDown", "key": "A"}])",
       "input.json: action 0: field \"frame\" expects a whole number of at least 0, got 1.5"},
      {R"([{"time": "soon", "kind": "keyDown", "key": "A"}])",
       "input.json: action 0: field \"time\" expects seconds of at least 0, got \"soon\""},
      {R"([{"frame": 0, "kind": "keyDown", "key": "A"},
           {"frame": 1, "kind": "keyUp", "key": "A"},
           {"frame": 2, "kind": "axis", "name": "Steer", "value": 0.5},
           {"frame": 3, "kind": "keyPress", "key": "Spcae"}])",
       "input.json: action 3: unknown key \"Spcae\" in field \"key\"; keys are A-Z, 0-9"},
      {R"([{"frame": 0, "kind": "keyPress"}])", "input.json: action 0: missing field \"key\""},
      {R"([{"frame": 0, "kind": "keyPress", "key": 4}])",
       "input.json: action 0: field \"key\" expects a key name, got 4"},
      {R"([{"frame": 0, "kind": "click", "tagret": "Canvas/Gas"}])",
       "input.json: action 0: unknown field \"tagret\" for kind \"click\""},
      {R"([{"frame": 0, "kind": "pointerDown"}])",
       "input.json: action 0: missing field \"position\""},
      {R"([{"frame": 0, "kind": "click", "position": [1]}])",
       "input.json: action 0: field \"position\" expects [x, y] in reference pixels, got [1]"},
      {R"([{"frame": 0, "kind": "click", "position": [1, 2], "target": "A/B"}])",
       "input.json: action 0: has both \"position\" and \"target\""},
      {R"([{"frame": 0, "kind": "click", "target": ""}])",
       "input.json: action 0: field \"target\" expects a UI object's scene path"},
      {R"([{"frame": 0, "kind": "pointerDown", "position": [1, 2], "pointer": "left"}])",
       "input.json: action 0: field \"pointer\" expects a whole number"},
      {R"([{"frame": 0, "kind": "drag", "from": [0, 0], "to": [9, 9]}])",
       "input.json: action 0: missing field \"frames\""},
      {R"([{"frame": 0, "kind": "drag", "from": [0, 0], "to": [9, 9], "frames": 0}])",
       "input.json: action 0: field \"frames\" expects a whole number from 1"},
      {R"([{"frame": 0, "kind": "drag", "from": {"x": 0}, "to": [9, 9], "frames": 2}])",
       "input.json: action 0: field \"from\" expects [x, y] in reference pixels or a scene path"},
      {R"([{"frame": 0, "kind": "drag", "from": [0, 0], "frames": 2}])",
       "input.json: action 0: missing field \"to\""},
      {R"([{"frame": 0, "kind": "axis", "name": "Gas", "value": 1}])",
       "input.json: action 0: unknown axis \"Gas\" in field \"name\"; axes are Throttle"},
      {R"([{"frame": 0, "kind": "axis", "name": "Throttle"}])",
       "input.json: action 0: missing field \"value\""},
      {R"([{"frame": 0, "kind": "axis", "name": "Throttle", "value": 2}])",
       "input.json: action 0: field \"value\" expects a number from 0 to 1 for \"Throttle\", "
       "got 2"},
      {R"([{"frame": 0, "kind": "axis", "name": "Steer", "value": -1.5}])",
       "input.json: action 0: field \"value\" expects a number from -1 to 1 for \"Steer\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      ScriptedInput::FromText(c.json, "input.json");
      // ADD_FAILURE records the failure without leaving the loop, so the remaining rows are still
      // checked.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // With a start position of 0, rfind tries only the very beginning: it returns 0 if the error
      // starts with the expected text and npos if not.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST_F(InputTest, ScriptsLoadFromFilesAndMissingFilesAreNamed) {
  const auto path = std::filesystem::temp_directory_path() / "parkline_input_test.json";
  {
    // The stream lives in its own block so that it is flushed and closed before FromFile opens the
    // path.
    std::ofstream out(path);
    // The list may also sit under "actions" in an object; the other tests pass the bare list.
    out << R"({"actions": [{"frame": 0, "kind": "keyPress", "key": "Escape"},
                           {"time": 0.5, "kind": "axis", "name": "Throttle", "value": 1}]})";
  }
  const ScriptedInput script = ScriptedInput::FromFile(path.string());
  EXPECT_EQ(script.ActionCount(), 2u);
  EXPECT_EQ(script.Source(), path.string());
  // Removed so that the same path can serve as the missing file below.
  std::filesystem::remove(path);

  try {
    ScriptedInput::FromFile(path.string());
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const std::runtime_error& e) {
    // The whole message is compared, so the part in brackets has to be the system's own wording
    // for a missing file.
    EXPECT_EQ(std::string(e.what()), path.string() +
                                         ": cannot read the input script (No such file or "
                                         "directory)");
  }
}

// One line per frame of what the game would see.
std::string Observe() {
  // Keys come first, then pointers in list order, then axes. Expected strings must follow this
  // order, whatever order the input was fed in.
  std::string s;
  for (int i = 0; i < kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    // The edges and the held state are written separately, so a key pressed and released within
    // one frame shows down and up without held.
    if (Input::GetKeyDown(k)) s += std::string(KeyName(k)) + "-down ";
    if (Input::GetKey(k)) s += std::string(KeyName(k)) + "-held ";
    if (Input::GetKeyUp(k)) s += std::string(KeyName(k)) + "-up ";
  }
  for (int i = 0; i < Input::PointerCount(); ++i) {
    const Pointer& p = Input::GetPointer(i);
    // The casts cut off fractions of a pixel, which keeps the expected strings short but hides
    // smaller differences.
    s += "p" + std::to_string(p.id) + (p.down ? "-down" : "") + (p.held ? "-held" : "") +
         (p.up ? "-up" : "") + "@" + std::to_string(static_cast<int>(p.position.x)) + "," +
         std::to_string(static_cast<int>(p.position.y)) + " ";
  }
  for (int a = 0; a < static_cast<int>(Axis::Count); ++a) {
    const float v = Input::GetAxis(static_cast<Axis>(a));
    // Axes at rest are left out, so a frame without input gives an empty string.
    if (v != 0) {
      char buf[32];
      // %g writes 1 and -0.5 without trailing zeros. %s reads up to a null character, so axis
      // names must end in one.
      std::snprintf(buf, sizeof buf, "%s=%g ", Input::AxisName(static_cast<Axis>(a)).data(), v);
      s += buf;
    }
  }
  // Drops the space after the last part. The check matters because pop_back on an empty string is
  // undefined.
  if (!s.empty()) s.pop_back();
  return s;
}

// Plays the given number of frames from frame 0 at 60 per second. BeginFrame has to come before
// Apply, or it would wipe the edges that Apply has just set. The script is taken by reference so
// that the caller can ask afterwards whether it has finished.
std::vector<std::string> Replay(ScriptedInput& script, int frames) {
  std::vector<std::string> seen;
  for (int frame = 0; frame < frames; ++frame) {
    Input::BeginFrame();
    script.Apply(frame, frame / 60.0);
    seen.push_back(Observe());
  }
  return seen;
}

TEST_F(InputTest, AScriptReplaysAgainstFrames) {
  // Actions need not be in time order; the one at frame 6 is first on purpose.
  ScriptedInput script = ScriptedInput::FromText(R"([
    {"frame": 6, "kind": "keyDown", "key": "Space"},
    {"frame": 1, "kind": "keyPress", "key": "Space"},
    {"frame": 2, "kind": "keyDown", "key": "W"},
    {"frame": 2, "kind": "click", "position": [640, 360]},
    {"time": 0.05, "kind": "axis", "name": "Steer", "value": -0.5},
    {"frame": 4, "kind": "pointerDown", "position": [100, 600], "pointer": 2},
    {"frame": 4, "kind": "keyUp", "key": "W"},
    {"frame": 5, "kind": "pointerUp", "pointer": 2},
    {"frame": 5, "kind": "keyPress", "key": "Space"},
    {"frame": 6, "kind": "axis", "name": "Steer", "value": 0}
  ])");
  // A keyPress goes down in its frame and up in the next, and so does a click, which uses pointer
  // 0 when none is given. In frame 6 the release of the press from frame 5 comes first and keyDown
  // then presses Space again, hence down, held and up together. The other way round, keyDown would
  // be a mere repeat and the key would end up released. Handbrake follows Space throughout.
  const std::vector<std::string> expected = {
      "",
      "Space-down Space-held Handbrake=1",
      "W-down W-held Space-up p0-down-held@640,360 Throttle=1",
      // 3 / 60 s has reached 0.05 s.
      "W-held p0-up@640,360 Throttle=1 Steer=-0.5",
      "W-up p2-down-held@100,600 Steer=-0.5",
      "Space-down Space-held p2-up@100,600 Steer=-0.5 Handbrake=1",
      // The press's release runs before the new actions of the frame.
      "Space-down Space-held Space-up Handbrake=1",
      "Space-held Handbrake=1",
  };
  EXPECT_EQ(Replay(script, 8), expected);
  EXPECT_TRUE(script.Finished());
}

TEST_F(InputTest, ADragMovesInEqualStepsAndLiftsAtTheEnd) {
  // The pointer goes down at the start in frame 1, then moves a third of the way in each of 3
  // frames: 300 / 3 = 100 across and -30 / 3 = -10 down the list of y values. It lifts one frame
  // after the last move, in frame 5.
  ScriptedInput script = ScriptedInput::FromText(
      R"([{"frame": 1, "kind": "drag", "from": [100, 600], "to": [400, 570], "frames": 3}])");
  std::vector<std::string> seen;
  std::vector<float> axis;
  // Replay is not used here because PointerAxisX must be read within each frame, before the next
  // BeginFrame clears the movement.
  for (int frame = 0; frame < 7; ++frame) {
    Input::BeginFrame();
    script.Apply(frame, frame / 60.0);
    seen.push_back(Observe());
    axis.push_back(Input::PointerAxisX());
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"", "p0-down-held@100,600", "p0-held@200,590",
                                      "p0-held@300,580", "p0-held@400,570", "p0-up@400,570", ""}));
  // Steps of 100 pixels give 10 each. The press and the lift happen without movement and read 0.
  EXPECT_EQ(axis, (std::vector<float>{0, 0, 10, 10, 10, 0, 0}));
  EXPECT_TRUE(script.Finished());
}

TEST_F(InputTest, TargetsResolveThroughTheInstalledResolver) {
  // The click and the drag use pointers of their own, so they can overlap in the same frames.
  const char* json = R"([
    {"frame": 0, "kind": "click", "target": "Canvas/Driving/Gas", "pointer": 1},
    {"frame": 0, "kind": "drag", "from": "Canvas/Wheel", "to": [900, 500], "frames": 1,
     "pointer": 2},
    {"frame": 2, "kind": "pointerDown", "target": "Canvas/Missing"},
    {"frame": 2, "kind": "keyDown", "key": "Escape"}
  ])";
  // Stands in for the UI: it knows two paths and answers nullopt for any other, which means that
  // there is no such object.
  ScriptedInput::SetTargetResolver([](std::string_view path) -> std::optional<Vec2> {
    if (path == "Canvas/Driving/Gas") return Vec2(1100, 600);
    if (path == "Canvas/Wheel") return Vec2(200, 550);
    return std::nullopt;
  });
  LogCapture log;
  ScriptedInput script = ScriptedInput::FromText(json, "drive.json");
  // A drag over 1 frame arrives in frame 1 and lifts in frame 2. The pointerDown on the missing
  // target leaves no pointer behind, yet the Escape action of the same frame still runs.
  EXPECT_EQ(Replay(script, 4),
            (std::vector<std::string>{"p1-down-held@1100,600 p2-down-held@200,550",
                                      "p1-up@1100,600 p2-held@900,500",
                                      "Escape-down Escape-held p2-up@900,500", "Escape-held"}));
  EXPECT_TRUE(log.Contains("drive.json: action 2: no UI object at \"Canvas/Missing\""));
  EXPECT_TRUE(script.Finished());
}

TEST_F(InputTest, TargetsWithoutAResolverAreLoggedAndSkipped) {
  LogCapture log;
  ScriptedInput script = ScriptedInput::FromText(R"([
    {"frame": 0, "kind": "click", "target": "Canvas/Driving/Gas"},
    {"frame": 0, "kind": "keyDown", "key": "Return"}
  ])",
                                                 "drive.json");
  // The skipped click shows neither a press in frame 0 nor a release in frame 1, and the action
  // after it is not held up.
  EXPECT_EQ(Replay(script, 2),
            (std::vector<std::string>{"Return-down Return-held", "Return-held"}));
  EXPECT_TRUE(log.Contains("drive.json: action 0: cannot find \"Canvas/Driving/Gas\""));
  // A skipped action counts as done; otherwise the script would never finish.
  EXPECT_TRUE(script.Finished());
}

TEST_F(InputTest, LateFramesCatchUpOnDueActions) {
  // The loop may start replaying after the script's first frames (a scene that loads late).
  ScriptedInput script = ScriptedInput::FromText(R"([
    {"frame": 3, "kind": "keyPress", "key": "I"},
    {"time": 0.18, "kind": "keyDown", "key": "O"},
    {"frame": 30, "kind": "keyDown", "key": "P"}
  ])");
  Input::BeginFrame();
  // The first call is already at frame 10, so the press due at frame 3 happens now. At 10 / 60 =
  // 0.167 s the action at 0.18 s is not due yet; frame 11 reaches 0.183 s.
  script.Apply(10, 10 / 60.0);
  EXPECT_EQ(Observe(), "I-down I-held");
  Input::BeginFrame();
  script.Apply(10, 10 / 60.0);  // the same frame again changes nothing
  EXPECT_EQ(Observe(), "I-held");
  Input::BeginFrame();
  script.Apply(11, 11 / 60.0);
  EXPECT_EQ(Observe(), "I-up O-down O-held");
  // The action at frame 30 is still waiting.
  EXPECT_FALSE(script.Finished());
}

TEST_F(InputTest, PointerUpForAPointerThatIsNotDownWarns) {
  LogCapture log;
  ScriptedInput script =
      ScriptedInput::FromText(R"([{"frame": 0, "kind": "pointerUp", "pointer": 4}])", "x.json");
  // The release adds no pointer entry, so the game sees nothing of it; only the log tells.
  EXPECT_EQ(Replay(script, 1), (std::vector<std::string>{""}));
  EXPECT_TRUE(log.Contains("x.json: action 0: pointer 4 is not down"));
}

}  // namespace
}  // namespace pl
