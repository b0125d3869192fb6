// Instruction areas (fade in on the first entry, out 2.5 s later, once per attempt) and the
// following-instructions volume (one award, on the first exit).
#include <gtest/gtest.h>

#include <string>

#include "RulesWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/rules/Instruction.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;
using test::XpLog;
using test::XpRecords;

// Times the fading of one text element that two instruction areas share, and checks the award of a
// third volume further along the road. LoadAreas builds the scene anew; Enter then puts the car
// into an area and fixes frame 0, from which the tests count at 60 frames a second. What the
// player sees is read from the element's text and its cross-fade alpha.
class Instructions : public test::RulesWorld {
 protected:
  // Areas at z = 0 and z = 20 sharing one text element; the car waits at z = -20.
  void LoadAreas(const char* firstType = "SlowDown", const char* secondType = "TurnLeft") {
    auto area = [](const char* name, float z, const char* type) {
      return Volume(name, {0, 0, z}, {6, 3, 6},
                    Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}},
                                 {{"type", "Instruction"},
                                  {"_instructionType", type},
                                  {"_instructionText", "Canvas/Hint"}}}));
    };
    // The element starts out with "scene text", so an empty hint after loading shows that it was
    // cleared.
    LoadObjects(Json::array(
        {RunState(), Feed(),
         CanvasObject("Canvas", Json::array({Box(
                                    "Hint", 440, 100, 400, 120,
                                    Json::array({{{"type", "Text"}, {"text", "scene text"}}}))})),
         area("First", 0, firstType), area("Second", 20, secondType),
         Volume("Following", {0, 0, 40}, {6, 3, 6},
                Json::array({{{"type", "FollowingInstructions"}}})),
         Car("Car", {0, 0, -20})}));
  }
  ui::Text& Hint() { return Get<ui::Text>("Canvas/Hint"); }
  float Alpha() { return Hint().crossFadeColor().a; }
  // Drives into the area and returns once its timer runs: that frame counts as 0.
  void Enter(const char* area, float z) {
    Place("Car", {0, 0, z});
    auto& instruction = Get<Instruction>(area);
    const float timer = instruction._timer;
    // The timer has to grow as well, because the flag alone could still be set from an earlier
    // entry. Three frames are allowed for the trigger to notice the car.
    for (int i = 0; i < 3 && !(instruction._isTimer && instruction._timer > timer); ++i) Step();
    // A fatal failure here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(instruction._isTimer);
  }
};

TEST_F(Instructions, FadesInOnEntryAndOutTwoAndAHalfSecondsLater) {
  LoadAreas();
  EXPECT_EQ(Hint().text, "");
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(Get<MeshRenderer>("First").enabled());

  Enter("First", 0);
  EXPECT_EQ(Hint().text, "SLOW DOWN");
  Step(31);  // the 0.5 s fade-in
  EXPECT_EQ(Alpha(), 1.0f);
  DriveTo("Car", {0, 0, 10});  // leaving changes nothing
  // The fade-in's 31 frames and DriveTo's 2 are already spent, so this ends at frame 145, five
  // short of 2.5 s.
  Step(145 - 33);
  EXPECT_EQ(Alpha(), 1.0f) << "still shown just before 2.5 s";
  // Frame 160, ten frames into the 30-frame fade-out.
  Step(15);
  EXPECT_LT(Alpha(), 1.0f) << "fading out from 2.5 s";
  EXPECT_GT(Alpha(), 0.0f);
  Step(30);
  EXPECT_EQ(Alpha(), 0.0f) << "gone 0.5 s later";
}

TEST_F(Instructions, ShowOncePerAttemptAndHoldTheirElementDownOnceExpired) {
  struct Case {
    const char* name;
    const char* area;
    float z;
  } cases[] = {
      {"the same area, 10 s after its first entry", "First", 0},
      {"another area on the same element, after the first expired", "Second", 20},
  };
  for (const Case& c : cases) {
    LoadAreas();
    Enter("First", 0);
    DriveTo("Car", {0, 0, 10});
    // Ten seconds, well past the 3 s that showing and fading out take together.
    Step(600);
    ASSERT_EQ(Alpha(), 0.0f);
    Place("Car", {0, 0, c.z});
    // Looks at each frame, since a short flash would be missed by one check at the end.
    for (int frame = 0; frame < 90; ++frame) {
      Step();
      ASSERT_EQ(Alpha(), 0.0f) << c.name << ", frame " << frame;
    }
    // Without this, a car that missed the area would pass the test too.
    EXPECT_TRUE(Get<Instruction>(c.area)._isTimer) << c.name << ": the car did enter";
  }
}

TEST_F(Instructions, TypeNoneFadesButKeepsWhateverTheElementHolds) {
  LoadAreas("None");
  Hint().text = "KEEP LEFT";
  Enter("First", 0);
  Step(40);
  EXPECT_EQ(Hint().text, "KEEP LEFT");
  EXPECT_EQ(Alpha(), 1.0f);
  // Frame 190, past the end of the fade-out at 180.
  Step(150);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(Hint().text, "KEEP LEFT");
}

TEST_F(Instructions, FollowingThemPaysOnceOnTheFirstExit) {
  LoadAreas();
  DriveTo("Car", {0, 0, 40});
  EXPECT_EQ(XpRecords(), XpLog{}) << "entering pays nothing";
  DriveTo("Car", {0, 0, 60});
  // A second trip in and out, which must not add a second record.
  DriveTo("Car", {0, 0, 40});
  DriveTo("Car", {0, 0, 60});
  EXPECT_EQ(XpRecords(), (XpLog{{"+30XP FOR FOLLOWING INSTRUCTIONS", 30}}));
  EXPECT_EQ(Run().pointsWon, 30);
}

}  // namespace
}  // namespace pl
