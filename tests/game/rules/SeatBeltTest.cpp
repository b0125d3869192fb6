// The seat-belt button (one buckle-up per attempt, one sound, then the button goes) and the
// places of the indicator and seat-belt buttons beside the on-screen steering wheel.
#include <gtest/gtest.h>

#include <cmath>

#include "RulesWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "game/core/SaveSystem.h"
#include "game/rules/SeatBelt.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;

// Presses a seat-belt button wired through its onClick to the SeatBelt component, and separately
// checks where three buttons end up for each steering option. The press test calls LoadButton,
// then clicks and counts frames against the length of the buckle clip. The placement test builds
// its own canvas for each option and needs no clicks.
class SeatBeltButton : public test::RulesWorld {
 protected:
  void LoadButton() {
    LoadObjects(Json::array(
        {RunState(),
         CanvasObject("Canvas",
                      Json::array({Box(
                          "SeatBelt", 1100, 400, 90, 90,
                          Json::array({{{"type", "Image"}},
                                       {{"type", "AudioSource"}, {"clip", "seatbelt"}},
                                       {{"type", "SeatBelt"}},
                                       {{"type", "Button"},
                                        {"onClick", Json::array({{{"target", "Canvas/SeatBelt"},
                                                                  {"component", "SeatBelt"},
                                                                  {"method", "Click"}}})}}}))}))}));
  }
  // Frames of 1/60 s the buckle sound lasts.
  static int SoundFrames() {
    // Rounds up to whole frames; the small amount taken off keeps a length such as 30.0000001
    // frames, a rounding error, from counting as 31.
    return static_cast<int>(std::ceil(ClipLibrary::Get("seatbelt").length() * 60.0 - 1e-6));
  }
};

TEST_F(SeatBeltButton, BucklesOnceWithOneSoundAndGoesWhenTheSoundEnds) {
  LoadButton();
  EXPECT_FALSE(Run().seatBeltOn);
  Click("Canvas/SeatBelt");  // lands on the second of its two frames
  int frames = 0;            // since the click
  EXPECT_TRUE(Run().seatBeltOn);
  EXPECT_EQ(AudioDevice::voicesSounding(), 1);

  // A second press halfway through changes nothing: no second sound, so no longer wait.
  Step(SoundFrames() / 2 - 2);
  Click("Canvas/SeatBelt");
  frames += SoundFrames() / 2;
  EXPECT_EQ(AudioDevice::voicesSounding(), 1);
  EXPECT_TRUE(Obj("Canvas/SeatBelt").activeSelf());

  // The cap ends the loop if the button never goes, and the frame check below then fails.
  while (Obj("Canvas/SeatBelt").activeSelf() && frames < 3 * SoundFrames()) {
    Step();
    ++frames;
  }
  // A sound restarted by the second press would have kept the button for about one and a half
  // lengths.
  EXPECT_NEAR(frames, SoundFrames(), 1) << "the button goes as the one sound ends";
  EXPECT_EQ(AudioDevice::voicesSounding(), 0);
  EXPECT_TRUE(Run().seatBeltOn);
}

TEST_F(SeatBeltButton, ButtonsMakeRoomForTheSteeringWheelOnlyWithOptionTwo) {
  const Vec2 sceneLeft{20, 600}, sceneRight{120, 600}, sceneBelt{1100, 400};
  struct Case {
    int option;
    Vec2 left, right, belt;
  } cases[] = {
      {0, sceneLeft, sceneRight, sceneBelt},
      {1, sceneLeft, sceneRight, sceneBelt},
      {2, {90, 230}, {180, 230}, {85, 240}},
  };
  for (const Case& c : cases) {
    // Saved before the scene loads, because the positions are read straight after loading with no
    // step in between.
    SaveSystem::SetSteering(c.option);
    Json placement = {{"type", "BlinkerUI_FIx"},
                      {"blinkerLeft", "Canvas/Left"},
                      {"blinkerRight", "Canvas/Right"},
                      {"seatbeltButton", "Canvas/SeatBelt"}};
    Json canvas =
        CanvasObject("Canvas", Json::array({Box("Left", sceneLeft.x, sceneLeft.y, 80, 80),
                                            Box("Right", sceneRight.x, sceneRight.y, 80, 80),
                                            Box("SeatBelt", sceneBelt.x, sceneBelt.y, 90, 90)}));
    // Sits on the canvas itself and reaches the three boxes by path, so their names have to match
    // the ones given above.
    canvas["components"].push_back(placement);
    LoadObjects(Json::array({canvas}));
    // Exact comparison: options 0 and 1 must leave the scene's positions untouched, while option 2
    // replaces all three.
    auto at = [&](const char* path) { return Get<ui::RectTransform>(path).anchoredPosition; };
    EXPECT_EQ(at("Canvas/Left"), c.left) << "option " << c.option;
    EXPECT_EQ(at("Canvas/Right"), c.right) << "option " << c.option;
    EXPECT_EQ(at("Canvas/SeatBelt"), c.belt) << "option " << c.option;
  }
}

}  // namespace
}  // namespace pl
