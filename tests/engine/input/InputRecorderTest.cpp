#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include "engine/input/ScriptedInput.h"
#include "support/World.h"

namespace pl {
namespace {

class InputRecording : public test::World {};

// What a window would feed over a few frames, recorded, comes back the same when the
// recording is replayed as a script (and recorded again).
TEST_F(InputRecording, ARecordingReplaysAsTheSameInput) {
  Input::Reset();
  InputRecorder::Start();
  const auto feed = [](int frame) {
    switch (frame) {
      case 1:
        Input::OnKey(Key::Up, true);
        Input::OnPointer(3, 100.5f, 200.25f, PointerPhase::Down);
        break;
      case 2:
        Input::OnKey(Key::Up, true);  // a repeat: no new input
        Input::OnPointer(3, 140.75f, 210, PointerPhase::Move);
        Input::SetAxis(Axis::Steer, -0.3f);
        Input::SetAxis(Axis::Steer, -0.3f);  // unchanged: nothing new
        break;
      case 3:
        Input::OnPointer(3, 150, 215, PointerPhase::Up);
        Input::OnKey(Key::Up, false);
        Input::SetTilt(0.125f);
        break;
    }
  };
  FrameLoop::SetInputHook([&] {
    Input::BeginFrame();
    feed(static_cast<int>(Time::frameCount()));
  });
  Step(5);
  InputRecorder::Stop();
  const std::string recorded = InputRecorder::Text();
  EXPECT_EQ(recorded,
            "[\n"
            R"({"frame": 1, "kind": "keyDown", "key": "Up"},)"
            "\n"
            R"({"frame": 1, "kind": "pointerDown", "pointer": 3, "position": [100.5, 200.25]},)"
            "\n"
            R"({"frame": 2, "kind": "pointerMove", "pointer": 3, "position": [140.75, 210]},)"
            "\n"
            R"({"frame": 2, "kind": "axis", "name": "Steer", "value": -0.3},)"
            "\n"
            R"({"frame": 3, "kind": "pointerUp", "pointer": 3, "position": [150, 215]},)"
            "\n"
            R"({"frame": 3, "kind": "keyUp", "key": "Up"},)"
            "\n"
            R"({"frame": 3, "kind": "axis", "name": "Tilt", "value": 0.125})"
            "\n]\n");

  // Replayed from the start, the script feeds the same, and records the same again.
  Time::Reset();
  Input::Reset();
  ScriptedInput script = ScriptedInput::FromText(recorded, "recording");
  InputRecorder::Start();
  FrameLoop::SetInputHook([&] {
    Input::BeginFrame();
    script.Apply(Time::frameCount(), Time::time());
  });
  Step(5);
  InputRecorder::Stop();
  EXPECT_EQ(InputRecorder::Text(), recorded);
  EXPECT_FLOAT_EQ(Input::Tilt(), 0.125f);
  Input::Reset();
}

}  // namespace
}  // namespace pl
