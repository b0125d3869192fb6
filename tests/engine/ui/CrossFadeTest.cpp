#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Text.h"

namespace pl {

// Starts a fade of the text on its object from its Update, in the middle of a frame.
class FadeInUpdate : public Component {
 public:
  bool go = false;
  void Update() override {
    if (!go) return;
    go = false;
    GetComponent<ui::Text>()->CrossFadeAlpha(0, 0.5f, true);
  }
};

namespace {

using test::Box;
using test::CanvasObject;

class CrossFade : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array({CanvasObject(
        "Canvas", Json::array({Box("Instruction", 340, 100, 600, 100,
                                   Json::array({{{"type", "Text"}, {"text", "SLOW DOWN"}}})),
                               Box("Countdown", 340, 300, 600, 100,
                                   Json::array({{{"type", "Text"}, {"text", "3"}}}))}))}));
  }
  ui::Text& instruction() { return Get<ui::Text>("Canvas/Instruction"); }
  ui::Text& countdown() { return Get<ui::Text>("Canvas/Countdown"); }
};

TEST_F(CrossFade, RealTimeFadesRunWhileTheGameIsPausedAndGameTimeFadesWait) {
  Time::SetTimeScale(0);
  instruction().CrossFadeAlpha(0, 0.5f, true);
  countdown().CrossFadeAlpha(0, 0.5f, false);
  // Linear over 30 frames of 1/60 s, counted from the frame after the call.
  Step(15);
  EXPECT_NEAR(instruction().crossFadeColor().a, 0.5f, 1e-4f);
  EXPECT_TRUE(instruction().isFading());
  Step(15);
  EXPECT_EQ(instruction().crossFadeColor().a, 0);
  EXPECT_FALSE(instruction().isFading());
  EXPECT_EQ(countdown().crossFadeColor().a, 1);

  // Game time resumes and the waiting fade runs its full length.
  Time::SetTimeScale(1);
  Step(29);
  EXPECT_GT(countdown().crossFadeColor().a, 0);
  Step();
  EXPECT_EQ(countdown().crossFadeColor().a, 0);
}

TEST_F(CrossFade, AFadeAskedForDuringAFrameCountsFromTheNextFrame) {
  auto& fader = Obj("Canvas/Instruction").AddComponent<FadeInUpdate>();
  fader.go = true;
  Step();
  EXPECT_EQ(instruction().crossFadeColor().a, 1);
  Step(15);
  EXPECT_NEAR(instruction().crossFadeColor().a, 0.5f, 1e-4f);
  Step(15);
  EXPECT_EQ(instruction().crossFadeColor().a, 0);
}

TEST_F(CrossFade, ANewFadeStartsFromWhereTheOldOneStood) {
  instruction().CrossFadeAlpha(0, 1, true);
  Step(30);
  EXPECT_NEAR(instruction().crossFadeColor().a, 0.5f, 1e-4f);
  instruction().CrossFadeAlpha(1, 0.5f, true);
  Step(15);
  EXPECT_NEAR(instruction().crossFadeColor().a, 0.75f, 1e-4f);
  // Ended and restarted within one frame, a fade still advances once per frame.
  instruction().CrossFadeAlpha(1, 0, true);
  instruction().CrossFadeAlpha(0, 0.5f, true);
  Step(15);
  EXPECT_NEAR(instruction().crossFadeColor().a, 0.5f, 1e-4f);
  // A zero duration applies at once and ends the running fade.
  instruction().CrossFadeAlpha(0, 0, true);
  EXPECT_EQ(instruction().crossFadeColor().a, 0);
  Step(30);
  EXPECT_EQ(instruction().crossFadeColor().a, 0);
}

TEST_F(CrossFade, TheFadeMultipliesTheColourAndAColourFadeCanKeepTheAlpha) {
  instruction().color = {1, 0.5f, 0, 1};
  instruction().CrossFadeAlpha(0.5f, 0, true);
  instruction().CrossFadeColor({0, 0, 0, 1}, 0.25f, true, false);
  Step(15);
  EXPECT_EQ(instruction().crossFadeColor(), (Color{0, 0, 0, 0.5f}));
  instruction().CrossFadeColor({1, 1, 1, 1}, 0, true, false);
  EXPECT_EQ(instruction().drawColor(), (Color{1, 0.5f, 0, 0.5f}));
  // What is drawn carries the faded alpha; a fully faded text is not drawn at all.
  Step();
  ASSERT_EQ(Quads().size(), 2u);
  EXPECT_FLOAT_EQ(Quads()[0].color.a, 0.5f);
  instruction().CrossFadeAlpha(0, 0, true);
  Step();
  EXPECT_EQ(Quads().size(), 1u);
  // The text keeps its content and colour whatever the fade does.
  EXPECT_EQ(instruction().text, "SLOW DOWN");
  EXPECT_EQ(instruction().color, (Color{1, 0.5f, 0, 1}));
}

}  // namespace
}  // namespace pl
