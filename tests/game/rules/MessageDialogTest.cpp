// The XP feed: what a verdict books into the run state, the one line every 1.5 s rhythm of the
// panel, and the modes in which verdicts leave no trace at all.
#include "game/rules/MessageDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../level/RunProbe.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/core/StaticHelper.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Heard;
using test::Xp;
using test::XpLog;

// Drives the feed in a minimal scene: the run state that holds the points, and a feed object with
// its sound, panel and text line. SetUp loads it and starts the trace capture; BookInNextFrame
// then hands verdicts to a component that books them during a frame's update and steps that frame.
// From there the tests count frames, 60 to the second, and compare the line, the panel, the points
// and the recorded XP entries. The game mode is static and outlives the scene, so a test that
// changes it has to put it back.
constexpr const char* kFeedScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
  {"name": "Feed", "components": [
     {"type": "AudioSource", "clip": "buzz"},
     {"type": "MessageDialog", "background": "Feed/Panel", "text": "Feed/Panel/Line"}],
   "children": [{"name": "Panel", "children": [
     {"name": "Line", "components": [{"type": "Text", "text": "placeholder"}]}]}]}
]})";

// Runs a call inside a frame's update, where the rule components book their verdicts.
class InUpdate : public Component {
 public:
  std::function<void()> call;
  void Update() override {
    if (!call) return;
    std::function<void()> now = std::move(call);
    // Cleared before the call runs, so the verdicts are booked once and a call set from inside
    // would survive. The move alone does not promise an empty function.
    call = nullptr;
    now();
  }
};

class XpFeed : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    AudioDevice::OpenNull();
    Trace::StartCapture();
    Load(kFeedScene, "Game");
    Step();
  }
  void TearDown() override {
    World::TearDown();
    // Also covers a test that stopped early while the mode was 0.
    StaticHelper::gameMode = 1;
  }

  MessageDialog& Feed() { return *MessageDialog::instance(); }
  StaticHelper& Run() { return *StaticHelper::instance(); }
  const std::string& Line() { return Obj("Feed/Panel/Line").GetComponent<ui::Text>()->text; }
  bool PanelShown() { return Obj("Feed/Panel").activeSelf(); }
  bool Buzzing() { return Obj("Feed").GetComponent<AudioSource>()->isPlaying(); }

  // Books the verdicts during the next frame's update and steps that frame.
  void BookInNextFrame(std::function<void()> verdicts) {
    // Each booking adds another component; the earlier ones stay attached but idle, their call
    // being spent.
    Obj("Feed").AddComponent<InUpdate>().call = std::move(verdicts);
    Step();
  }
};

TEST_F(XpFeed, StartsHidden) {
  EXPECT_FALSE(Feed().isActive);
  EXPECT_FALSE(PanelShown());
  // The scene gives the element "placeholder", so an empty line means it was cleared.
  EXPECT_EQ(Line(), "");
}

TEST_F(XpFeed, ShowsOneLineEveryOneAndAHalfSecondsInTheOrderBooked) {
  int pointsAfterSecondCall = 0;
  BookInNextFrame([&] {
    Feed().AddMessage("+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70);
    Feed().AddMessage("-40XP FOR GOING OVER THE SPEED LIMIT", -40);
    // Read inside the update to show that points count at the call, 70 - 40 = 30, although the
    // second line is not up yet.
    pointsAfterSecondCall = Run().pointsWon;
  });
  EXPECT_EQ(pointsAfterSecondCall, 30);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Line(), "+70XP FOR RESPECTING THE TRAFFIC LIGHTS") << "the first line goes up at once";

  // Frame by frame: the second line at 1.5 s (90 frames), the panel hidden at 3.0 s.
  int secondAt = -1, hiddenAt = -1;
  // Frame 0 is the booking frame, which already shows the first line. The bound of 200 ends the
  // loop if the panel never hides, and hiddenAt then stays -1.
  for (int frame = 1; frame <= 200 && hiddenAt < 0; ++frame) {
    Step();
    if (secondAt < 0 && Line() == "-40XP FOR GOING OVER THE SPEED LIMIT") secondAt = frame;
    if (!PanelShown()) hiddenAt = frame;
  }
  EXPECT_EQ(secondAt, 90);
  EXPECT_EQ(hiddenAt, 180);
  EXPECT_FALSE(Feed().isActive);
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(test::XpRecords(), (XpLog{{"+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70},
                                      {"-40XP FOR GOING OVER THE SPEED LIMIT", -40}}));
}

TEST_F(XpFeed, ALateVerdictWaitsItsTurnWithoutRestartingTheRhythm) {
  BookInNextFrame([&] { Feed().AddMessage("+50XP CORRECT BLINKER USAGE", 50); });
  Step(30);
  BookInNextFrame([&] { Feed().AddMessage("+30XP FOR FOLLOWING INSTRUCTIONS", 30); });
  // 30 + 1 + 58 puts this at frame 89, the last one of the first line. Had the late booking at
  // frame 31 restarted the rhythm, the change would come only around frame 121.
  Step(58);
  EXPECT_EQ(Line(), "+50XP CORRECT BLINKER USAGE") << "the first line keeps its 1.5 s";
  Step();
  EXPECT_EQ(Line(), "+30XP FOR FOLLOWING INSTRUCTIONS");
  // The second line came up at frame 90, so this reaches 179 and the next step 180.
  Step(89);
  EXPECT_TRUE(PanelShown());
  Step();
  EXPECT_FALSE(PanelShown());
}

TEST_F(XpFeed, BooksPenaltiesAwardsAndZeroAsTheirSignSays) {
  struct Case {
    const char* line;
    int points;
    int infractions, minus;
    bool sound;
  };
  const Case cases[] = {
      {"-70XP FOR NOT STOPPING AT A STOP SIGN", -70, 1, -70, true},
      {"+100XP FOR STOPPING AT A STOP SIGN", 100, 0, 0, false},
      {"+0XP FOR FOLLOWING INSTRUCTIONS", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Load(kFeedScene, "Game");
    Step();
    // XpRecords is compared as a whole list, so each case needs a capture of its own.
    Trace::StartCapture();
    EventRecorder bus{"RefreshCoins"};
    BookInNextFrame([&] { Feed().AddMessage(c.line, c.points); });
    EXPECT_EQ(Run().pointsWon, c.points);
    EXPECT_EQ(Run().numberOfInfractions, c.infractions);
    EXPECT_EQ(Run().minusPointsWon, c.minus);
    EXPECT_EQ(Buzzing(), c.sound);
    // One refresh for each verdict, zero points included.
    EXPECT_EQ(bus.heard, (Heard{"RefreshCoins"}));
    EXPECT_EQ(Line(), c.line) << "a verdict is shown whatever its points";
    EXPECT_EQ(test::XpRecords(), (XpLog{{c.line, c.points}}));
  }
}

TEST_F(XpFeed, FreeDrivingAndAPendingRewindLeaveNoTrace) {
  // Each pass sets just one of the two conditions: mode 0 without a rewind, then mode 1 with one.
  for (bool rewinding : {false, true}) {
    SCOPED_TRACE(rewinding ? "rewind pending" : "free driving");
    Load(kFeedScene, "Game");
    Step();
    StaticHelper::gameMode = rewinding ? 1 : 0;
    Run().isRewind = rewinding;
    Trace::StartCapture();
    EventRecorder bus{"RefreshCoins"};
    BookInNextFrame([&] { Feed().AddMessage("-10XP SEATBELT IS NOT ON", -10); });
    // Gives a line that was queued by mistake time to come up.
    Step(10);
    EXPECT_EQ(Run().pointsWon, 0);
    EXPECT_EQ(Run().minusPointsWon, 0);
    EXPECT_EQ(Run().numberOfInfractions, 0);
    EXPECT_FALSE(Buzzing());
    EXPECT_TRUE(bus.heard.empty());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Feed().queuedCount(), 0u);
    EXPECT_TRUE(test::XpRecords().empty());
    StaticHelper::gameMode = 1;
  }
}

TEST_F(XpFeed, HideAllDropsTheQueuedLinesButKeepsTheirPoints) {
  BookInNextFrame([&] {
    Feed().AddMessage("+70XP FOR RESPECTING THE TRAFFIC LIGHTS", 70);
    Feed().AddMessage("+50XP CORRECT BLINKER USAGE", 50);
    Feed().AddMessage("-50XP WRONG BLINKER USAGE", -50);
  });
  Step(10);
  Feed().HideAll();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(Feed().queuedCount(), 0u);
  // Longer than the 270 frames the three lines would have needed at 90 each.
  Step(300);
  EXPECT_EQ(Line(), "") << "no dropped line comes up later";
  // 70 + 50 - 50: the points were booked with the calls, before the lines were dropped.
  EXPECT_EQ(Run().pointsWon, 70);

  // The next verdict starts a fresh rhythm.
  BookInNextFrame([&] { Feed().AddMessage("+30XP FOR FOLLOWING INSTRUCTIONS", 30); });
  EXPECT_EQ(Line(), "+30XP FOR FOLLOWING INSTRUCTIONS");
  EXPECT_TRUE(PanelShown());
}

TEST_F(XpFeed, ABurstOfLinesBeyondTheQueuesRoomIsShownInOrder) {
  std::vector<std::string> booked;
  // The lines must all differ, because a new one is recognised only by its text changing.
  for (int i = 0; i < 13; ++i) booked.push_back("+" + std::to_string(i) + "XP LINE");
  BookInNextFrame([&] {
    for (size_t i = 0; i < 5; ++i) Feed().AddMessage(booked[i], 1);
  });
  // Two lines go up before the rest arrive, so the ring has wrapped when it must grow.
  std::vector<std::string> shown{Line()};
  // Lines change at frames 90 and 180, so after 200 frames three have been shown and two still
  // wait.
  for (int frame = 0; frame < 200; ++frame) {
    Step();
    if (Line() != shown.back()) shown.push_back(Line());
  }
  BookInNextFrame([&] {
    for (size_t i = 5; i < booked.size(); ++i) Feed().AddMessage(booked[i], 1);
  });
  // Thirteen lines take 1170 frames in all, about 970 of them still to come. The line is read
  // before each step so that the booking frame is looked at too, and the empty text after the last
  // line is skipped.
  for (int frame = 0; frame < 1400; ++frame) {
    if (!Line().empty() && Line() != shown.back()) shown.push_back(Line());
    Step();
  }
  EXPECT_EQ(shown, booked);
  EXPECT_EQ(Run().pointsWon, 13);
}

TEST_F(XpFeed, ASecondFeedInTheSceneRemovesItself) {
  SceneObject& extra = scene().CreateObject("Second Feed");
  extra.AddComponent<MessageDialog>();
  Step();
  EXPECT_EQ(MessageDialog::instance(), Obj("Feed").GetComponent<MessageDialog>());
  // Looked up by path, since the reference to the extra object must not be used once that object
  // is removed.
  EXPECT_EQ(scene().FindPath("Second Feed"), nullptr);
}

}  // namespace
}  // namespace pl
