// The gas control's first press starts the run ("CarMoved") once; the control being shown
// again (enabled) or reset arms the next first press.
#include "game/level/CarMoved.h"

#include <gtest/gtest.h>

#include "RunProbe.h"
#include "engine/input/Input.h"
#include "engine/time/FrameLoop.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;

constexpr const char* kControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Gas", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
       "sizeDelta": [200, 200]},
      {"type": "Image"},
      {"type": "CarMoved"}]}]}
]})";

class GasControl : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Input::Reset();
    Load(kControls, "Game");
    Step();
  }
  void TearDown() override {
    FrameLoop::SetInputHook(nullptr);
    Input::Reset();
    World::TearDown();
  }
  // One press and release on the middle of the screen, where the control is.
  void Press() {
    FrameLoop::SetInputHook([] { Input::OnPointer(1, 640, 360, PointerPhase::Down); });
    Step();
    FrameLoop::SetInputHook([] { Input::OnPointer(1, 640, 360, PointerPhase::Up); });
    Step();
    FrameLoop::SetInputHook(nullptr);
  }
  CarMoved& Control() { return *Obj("Canvas/Gas").GetComponent<CarMoved>(); }
};

TEST_F(GasControl, OnlyTheFirstPressStartsTheRunUntilTheControlIsShownAgain) {
  EventRecorder bus{"CarMoved"};
  Press();
  EXPECT_EQ(bus.Count("CarMoved"), 1u);
  EXPECT_TRUE(Control().moved);
  Press();
  Press();
  EXPECT_EQ(bus.Count("CarMoved"), 1u);

  // Hidden on a crash and shown after the rewind.
  Obj("Canvas/Gas").SetActive(false);
  Obj("Canvas/Gas").SetActive(true);
  EXPECT_FALSE(Control().moved);
  Press();
  EXPECT_EQ(bus.Count("CarMoved"), 2u);

  Control().ResetMovedCar();
  Press();
  EXPECT_EQ(bus.Count("CarMoved"), 3u);
}

TEST_F(GasControl, AFreshPushOfTheKeyboardGasIsAPressButHoldingItThroughACrashIsNot) {
  EventRecorder bus{"CarMoved"};
  auto gas = [this](bool down, int frames = 1) {
    FrameLoop::SetInputHook([down] { Input::OnKey(Key::Up, down); });
    Step(frames);
    FrameLoop::SetInputHook(nullptr);
  };
  gas(true, 3);
  EXPECT_EQ(bus.Count("CarMoved"), 1u);

  // Crash: the control is hidden while the key stays down, and shown again after the rewind.
  Obj("Canvas/Gas").SetActive(false);
  Step();
  Obj("Canvas/Gas").SetActive(true);
  gas(true, 3);
  EXPECT_EQ(bus.Count("CarMoved"), 1u) << "still the same push";
  gas(false);
  gas(true);
  EXPECT_EQ(bus.Count("CarMoved"), 2u);
}

}  // namespace
}  // namespace pl
