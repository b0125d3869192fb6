/*
 * Loads a small scene with a Dialogs component, opens and closes its panels by number, and checks
 * the open stack, the holder's visibility and the fade of its image. The fixture runs one frame so
 * the set-up is done, then starts the trace capture, so the records hold just what the test
 * caused. Tests call the component directly or script the back key, move time on with Step and
 * read its public fields. A fade changes the alpha over 30 frames and settles on the 31st, so
 * steps of 40 or 60 frames outlast it.
 */
#include "game/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/log/Trace.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "support/World.h"

namespace pl {
namespace {

// Slot 2 is empty; the panels are children of the holder, as in the game's scenes, so a panel
// shows only while the holder does. D0 is authored active to check the set-up hides it.
std::string DialogScene(bool fades) {
  // The null keeps the later slot numbers equal to the panel names, so ShowDialog(3) means D3.
  // With five slots, 5 is the first number past the table.
  return std::string(R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"},
    {"type": "Dialogs", "dialogsHolder": "Canvas/Holder", "enableFadeEffects": )") +
         (fades ? "true" : "false") + R"(,
     "dialogs": ["Canvas/Holder/D0", "Canvas/Holder/D1", null, "Canvas/Holder/D3",
                 "Canvas/Holder/D4"]}],
   "children": [
    {"name": "Holder", "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]}],
     "children": [{"name": "D0"}, {"name": "D1", "active": false},
                  {"name": "D3", "active": false}, {"name": "D4", "active": false}]}]}
]})";
}

// Must equal the holder's "color" in DialogScene, since tests compare the two exactly. With an
// alpha below 1, a fade that ran to full opacity would be noticed.
const Color kAuthored{0.2f, 0.4f, 0.6f, 0.8f};

class DialogStack : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Input::Reset();
    // As the program does: each frame starts with fresh key edges.
    FrameLoop::SetInputHook([this] {
      Input::BeginFrame();
      // Reported on every frame, not just on a press: the flag is cleared right after, so the
      // frame following PressBack reports the key as up and a later press is a new edge.
      Input::OnKey(Key::Escape, _pressBack);
      _pressBack = false;
    });
    LoadStack(true);
  }
  void TearDown() override {
    Input::Reset();
    Time::SetTimeScale(1);
    World::TearDown();
  }
  // Can be called again inside a test: it loads a new scene, points `d` at the new component and
  // restarts the capture, so earlier records are not counted.
  void LoadStack(bool fades) {
    Load(DialogScene(fades));
    d = Obj("Canvas").GetComponent<Dialogs>();
    ASSERT_NE(d, nullptr);
    Step();  // the set-up runs before the first frame
    Trace::StartCapture();
  }
  SceneObject& Holder() { return Obj("Canvas/Holder"); }
  SceneObject& Panel(const char* name) { return Obj(std::string("Canvas/Holder/") + name); }
  Color HolderColor() { return Holder().GetComponent<ui::Image>()->color; }
  // One frame in which the back key goes down.
  void PressBack() {
    _pressBack = true;
    Step();
  }
  // The dialog trace records since the capture started, as "open 3" / "close 3".
  static std::vector<std::string> DialogRecords() {
    std::vector<std::string> out;
    for (const std::string& line : Trace::Captured()) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] != "dialog") continue;
      out.push_back(j["op"].get<std::string>() + " " + std::to_string(j["number"].get<int>()));
    }
    return out;
  }
  std::vector<SceneObject*> Stack() {
    std::vector<SceneObject*> out;
    for (const Handle<SceneObject>& h : d->dialogsList) out.push_back(h.get());
    return out;
  }

  Dialogs* d = nullptr;

 private:
  bool _pressBack = false;
};

TEST_F(DialogStack, SetUpHidesPanelsAndHolderAndKeepsTheAuthoredColour) {
  EXPECT_FALSE(Panel("D0").activeSelf());
  EXPECT_FALSE(Holder().activeSelf());
  EXPECT_EQ(d->originalColor, kAuthored);
  EXPECT_EQ(d->transparentColor, (Color{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_FALSE(d->IsShowing());
}

TEST_F(DialogStack, FirstDialogFadesTheHolderInOverThirtyFrames) {
  d->ShowDialog(0);
  EXPECT_TRUE(Holder().activeSelf());
  EXPECT_TRUE(d->IsDialogShowing(0));
  EXPECT_EQ(HolderColor().a, 0);
  // The fade is linear: 15 of 30 frames give 0.8 * 15 / 30 = 0.4.
  Step(15);
  EXPECT_NEAR(HolderColor().a, 0.4f, 1e-4);
  EXPECT_NEAR(HolderColor().r, 0.2f, 1e-6);  // only the alpha changes
  Step(15);
  // Full alpha is reached on frame 30 with the flag still set; the 31st frame clears it and zeroes
  // timePassed.
  EXPECT_TRUE(d->canFadeIn);
  EXPECT_NEAR(HolderColor().a, 0.8f, 1e-4);
  Step();
  EXPECT_FALSE(d->canFadeIn);
  EXPECT_EQ(d->timePassed, 0);
  EXPECT_EQ(DialogRecords(), (std::vector<std::string>{"open 0"}));
}

TEST_F(DialogStack, BackKeyClosesOnlyTheTopmostDialog) {
  // `open` dialogs are shown before one press of the back key; `fadingOut` tells whether that
  // press emptied the stack and so began the fade-out.
  struct Case {
    int open;
    int showingAfter;
    bool fadingOut;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {0, 0, false, {}},
      {1, 0, true, {"open 0", "close 0"}},
      {2, 1, false, {"open 0", "open 1", "close 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    LoadStack(true);
    if (c.open >= 1) d->ShowDialog(0);
    if (c.open >= 2) d->ShowDialog(1);
    Step(40);  // the fade-in is over
    PressBack();
    EXPECT_EQ(d->dialogsShowing, c.showingAfter);
    EXPECT_EQ(d->canFadeOut, c.fadingOut);
    // With one dialog the stack is empty by now, but the holder stays up to fade; with none it was
    // never shown.
    EXPECT_EQ(Holder().activeSelf(), c.open >= 1);
    if (c.open == 2) {
      EXPECT_TRUE(d->IsDialogShowing(0));
      EXPECT_FALSE(d->IsDialogShowing(1));
    }
    EXPECT_EQ(DialogRecords(), c.records);
  }
}

TEST_F(DialogStack, HolderGoesOnTheThirtyFirstFrameAfterTheLastDialogCloses) {
  d->ShowDialog(3);
  Step(40);
  Time::SetTimeScale(0.5f);
  d->CloseLastDialog();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Panel("D3").activeSelf());
  EXPECT_TRUE(d->canFadeOut);
  Step();
  EXPECT_NEAR(HolderColor().a, 0.8f * (1 - 1 / 30.0f), 1e-4);
  // Thirty frames in all: the alpha is down to zero but for rounding, and the holder goes only on
  // the next one.
  Step(29);
  EXPECT_TRUE(Holder().activeSelf());
  EXPECT_LT(HolderColor().a, 1e-3);
  Step();
  EXPECT_FALSE(Holder().activeSelf());
  EXPECT_FALSE(d->canFadeOut);
  EXPECT_EQ(d->timePassed, 0);
}

TEST_F(DialogStack, DialogOpenedDuringTheFadeOutKeepsTheHolder) {
  d->ShowDialog(0);
  Step(40);
  d->CloseLastDialog();
  Step(10);
  ASSERT_LT(HolderColor().a, 0.8f);
  d->ShowDialog(1);
  // The fade-out is called off and the backdrop is back at once; no fade-in starts, because
  // the holder never went away.
  EXPECT_FALSE(d->canFadeOut);
  EXPECT_FALSE(d->canFadeIn);
  EXPECT_EQ(HolderColor(), kAuthored);
  // Twice the length of a fade, so a fade-out still pending would have hidden the holder by now.
  Step(60);
  EXPECT_TRUE(Holder().activeSelf());
  EXPECT_TRUE(d->IsDialogShowing(1));
  EXPECT_EQ(HolderColor(), kAuthored);
  EXPECT_EQ(d->dialogsShowing, 1);
}

TEST_F(DialogStack, ShowDialogOnClearDuringTheFadeOutKeepsTheHolder) {
  d->ShowDialog(0);
  Step(40);
  // The stack is already empty when ShowDialogOnClear runs, so there is nothing to clear, yet the
  // pending fade-out must still be called off.
  d->CloseAllDialogs(true);
  Step(20);
  d->ShowDialogOnClear(4);
  Step(60);
  EXPECT_TRUE(d->IsDialogShowing(4));
  EXPECT_EQ(HolderColor(), kAuthored);
}

TEST_F(DialogStack, FadeInAndFadeOutTogetherAdvanceTwoStepsAFrame) {
  d->ShowDialog(0);
  Step(5);
  // Closing 5 frames into the fade-in leaves both flags set. The two fades share timePassed, and
  // each adds 0.01 to it per frame.
  d->CloseLastDialog();
  ASSERT_TRUE(d->canFadeIn);
  ASSERT_TRUE(d->canFadeOut);
  const float before = d->timePassed;
  Step();
  EXPECT_NEAR(d->timePassed - before, 0.02f, 1e-6);
  // Both fades still settle: the fade-in ends first, then the fade-out hides the holder.
  Step(60);
  EXPECT_FALSE(d->canFadeIn);
  EXPECT_FALSE(d->canFadeOut);
  EXPECT_FALSE(Holder().activeSelf());
}

TEST_F(DialogStack, ShowDialogOnClearReplacesAStackOfThree) {
  d->ShowDialog(0);
  d->ShowDialog(1);
  d->ShowDialog(3);
  Step(40);
  d->ShowDialogOnClear(4);
  EXPECT_EQ(d->dialogsShowing, 1);
  EXPECT_EQ(Stack(), (std::vector<SceneObject*>{&Panel("D4")}));
  EXPECT_FALSE(Panel("D0").activeSelf());
  EXPECT_FALSE(Panel("D1").activeSelf());
  EXPECT_FALSE(Panel("D3").activeSelf());
  EXPECT_TRUE(d->IsDialogShowing(4));
  EXPECT_TRUE(Holder().activeSelf());
  EXPECT_FALSE(d->canFadeIn);
  EXPECT_FALSE(d->canFadeOut);
  EXPECT_EQ(DialogRecords(), (std::vector<std::string>{"open 0", "open 1", "open 3", "close 0",
                                                       "close 1", "close 3", "open 4"}));
}

TEST_F(DialogStack, SamePanelTwiceStandsTwiceAndTheFirstCloseHidesIt) {
  d->ShowDialog(1);
  d->ShowDialog(1);
  EXPECT_EQ(d->dialogsShowing, 2);
  EXPECT_EQ(Stack(), (std::vector<SceneObject*>{&Panel("D1"), &Panel("D1")}));
  d->CloseLastDialog();
  EXPECT_EQ(d->dialogsShowing, 1);
  // Both entries share one panel, so closing the upper one hides it although the lower one still
  // counts.
  EXPECT_FALSE(d->IsDialogShowing(1));
  EXPECT_FALSE(d->canFadeOut);  // one entry is still open
  d->CloseLastDialog();
  EXPECT_EQ(d->dialogsShowing, 0);
  EXPECT_TRUE(d->canFadeOut);
}

TEST_F(DialogStack, EmptySlotOrNumberOutsideTheTableOpensNothing) {
  // 2 is the null slot, 5 is one past the last slot, and -1 is below the first.
  for (int n : {2, 5, -1}) {
    SCOPED_TRACE(n);
    d->ShowDialog(n);
    EXPECT_EQ(d->dialogsShowing, 0);
    EXPECT_TRUE(d->dialogsList.empty());
    EXPECT_FALSE(d->IsDialogShowing(n));
  }
  EXPECT_TRUE(DialogRecords().empty());
}

TEST_F(DialogStack, IsDialogShowingNeedsThePanelActiveWithItsParents) {
  for (int n : {-1, 2, 5, 99}) EXPECT_FALSE(d->IsDialogShowing(n)) << n;
  EXPECT_FALSE(d->IsDialogShowing(0));
  d->ShowDialog(0);
  EXPECT_TRUE(d->IsDialogShowing(0));
  d->CloseDialogHolderAndDeactivate();
  // The panel keeps its own active flag; just the holder is hidden, and that alone makes
  // IsDialogShowing false.
  EXPECT_TRUE(Panel("D0").activeSelf());
  EXPECT_FALSE(d->IsDialogShowing(0));
}

TEST_F(DialogStack, ClosingAllWithoutTheHolderLeavesItUpAndTheBackKeyIdle) {
  d->ShowDialog(0);
  d->ShowDialog(1);
  Step(40);
  Time::SetTimeScale(0.5f);
  d->CloseAllDialogs(false);
  EXPECT_EQ(Time::timeScale(), 0.5f);  // only CloseLastDialog resets it
  EXPECT_EQ(d->dialogsShowing, 0);
  EXPECT_TRUE(Holder().activeSelf());
  EXPECT_FALSE(d->canFadeOut);
  // With no dialog open the key has nothing to close and must start no fade-out; the 40 frames
  // after it would be enough for one to hide the holder.
  PressBack();
  Step(40);
  EXPECT_TRUE(Holder().activeSelf());
  EXPECT_EQ(DialogRecords(), (std::vector<std::string>{"open 0", "open 1", "close 0", "close 1"}));
}

TEST_F(DialogStack, EscapeCanBeTurnedOff) {
  d->escapeClosesDialogs = false;
  d->ShowDialog(0);
  PressBack();
  EXPECT_EQ(d->dialogsShowing, 1);
}

TEST_F(DialogStack, WithoutFadesTheHolderShowsAsAuthoredAndGoesAtOnce) {
  LoadStack(false);
  d->ShowDialog(0);
  EXPECT_TRUE(Holder().activeSelf());
  EXPECT_EQ(HolderColor(), kAuthored);
  Step(5);
  EXPECT_EQ(HolderColor(), kAuthored);
  d->ShowDialog(1);
  d->CloseLastDialog();
  EXPECT_TRUE(Holder().activeSelf());
  d->CloseLastDialog();
  EXPECT_FALSE(Holder().activeSelf());
  EXPECT_FALSE(d->canFadeOut);
  // The same for the other ways of closing.
  d->ShowDialog(0);
  d->CloseAllDialogs(true);
  EXPECT_FALSE(Holder().activeSelf());
  d->ShowDialog(0);
  // Dialog 0 has not been closed first here: the holder goes at once although the panel was still
  // showing.
  d->CloseDialogsHolder();
  EXPECT_FALSE(Holder().activeSelf());
}

}  // namespace
}  // namespace pl
