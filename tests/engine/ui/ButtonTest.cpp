/*
 * Drives buttons and a steering wheel with simulated fingers and checks clicks, holding, looks and
 * listener errors. Scenes are built as JSON boxes on a canvas; pointer events are queued by finger
 * number and take effect on the next step. What fires is written to the static list
 * CallLog::heard, either by a CallLog component bound in the scene or by listeners added in code,
 * and the tests compare that list in order.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SteeringSources.h"
#include "engine/ui/SteeringWheel.h"

namespace pl {
namespace {

using test::Box;
using test::CallLog;
using test::CanvasObject;
using Heard = std::vector<std::string>;

// Builds an onClick list with a single call to a CallLog method on the target, the same shape a
// scene file uses.
Json Bound(const std::string& target, const std::string& method = "Hit") {
  return Json::array({{{"target", target}, {"component", "CallLog"}, {"method", method}}});
}

class ButtonTest : public test::UiWorld {
 protected:
  // Boxes are given as left, top, width and height, so A spans 100 to 300 across and its middle is
  // (200, 150). The background has an image but no button, giving presses somewhere neutral to
  // land.
  void LoadTwoButtons() {
    LoadObjects(Json::array({CanvasObject(
        "Canvas", Json::array({
                      Box("Background", 0, 0, 1280, 720, Json::array({{{"type", "Image"}}})),
                      Box("A", 100, 100, 200, 100,
                          Json::array({{{"type", "Image"}},
                                       {{"type", "Button"}, {"onClick", Bound("Canvas/A")}},
                                       {{"type", "CallLog"}, {"label", "A"}}})),
                      Box("B", 400, 100, 200, 100,
                          Json::array({{{"type", "Image"}},
                                       {{"type", "Button"}, {"onClick", Bound("Canvas/B")}},
                                       {{"type", "CallLog"}, {"label", "B"}}})),
                  }))}));
  }
};

TEST_F(ButtonTest, AClickIsDownAndUpOnTheSameButton) {
  const Vec2 a{200, 150}, b{500, 150}, background{700, 500};
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // down at the first point, moves, up at the last
    Heard expected;
  } cases[] = {
      {"down and up on A", {a, a}, {"A"}},
      {"down on A, up on B", {a, b}, {}},
      {"down on the background, up on A", {background, a}, {}},
      {"down on A, over B and back, up on A", {a, b, a}, {"A"}},
      {"down on A, up on the background", {a, background}, {}},
  };
  for (const Case& c : cases) {
    LoadTwoButtons();
    Down(0, c.path.front());
    Step();
    // Visits only the points between first and last; a path of two points skips it, and the
    // release itself happens at the final point.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) {
      MoveTo(0, c.path[i]);
      Step();
    }
    Up(0, c.path.back());
    Step();
    EXPECT_EQ(CallLog::heard, c.expected) << c.name;
    // The list is static and survives the reload at the top of the loop, so an earlier case would
    // leak into the next.
    CallLog::heard.clear();
  }

  // A tap inside one frame clicks too.
  LoadTwoButtons();
  // Press and release are both queued before a frame runs, so neither may be lost or merged away.
  Down(0, a);
  Up(0, a);
  Step();
  EXPECT_EQ(CallLog::heard, (Heard{"A"}));
}

// Held, a button presses in: its picture draws a little smaller about its middle, and comes
// back to full size when let go; the other button is untouched.
TEST_F(ButtonTest, AHeldButtonPressesIn) {
  LoadTwoButtons();
  // Finds a quad by its middle, which works while pressed because the button shrinks about that
  // point. The width limit leaves out screen-wide quads; no match gives a zero size.
  auto sizeAt = [](Vec2 centre) {
    Vec2 size(0);
    for (const UiQuad& q : UiDrawList::Frame().quads)
      if (glm::distance(q.position, centre) < 1 && q.size.x < 1000) size = q.size;
    return size;
  };
  const Vec2 a{200, 150}, b{500, 150};
  // The draw list holds the buttons only after a frame has run.
  Step();
  EXPECT_NEAR(sizeAt(a).x, 200, 0.5f);
  Down(0, a);
  Step();
  EXPECT_NEAR(sizeAt(a).x, 200 * ui::Button::kPressedScale, 0.5f);
  EXPECT_NEAR(sizeAt(a).y, 100 * ui::Button::kPressedScale, 0.5f);
  EXPECT_NEAR(sizeAt(b).x, 200, 0.5f);
  Up(0, a);
  Step();
  EXPECT_NEAR(sizeAt(a).x, 200, 0.5f);
}

TEST_F(ButtonTest, SceneCallsRunFirstAndAFailingListenerSparesTheOthers) {
  // The failing call is bound before the good one, so "scene" is heard only if the error doesn't
  // end the list.
  LoadObjects(Json::array({CanvasObject(
      "Canvas",
      Json::array({Box(
          "Play", 100, 100, 200, 100,
          Json::array(
              {{{"type", "Image"}},
               {{"type", "Button"},
                {"onClick",
                 Json::array(
                     {{{"target", "Canvas/Play"}, {"component", "CallLog"}, {"method", "Fail"}},
                      {{"target", "Canvas/Play"}, {"component", "CallLog"}, {"method", "Hit"}}})}},
               {{"type", "CallLog"}, {"label", "scene"}}}))}))}));
  auto& play = Get<ui::Button>("Canvas/Play");
  play.onClick.AddListener([] { CallLog::heard.push_back("code 1"); });
  // The id is kept so that this one listener can be removed from between the others.
  const ui::ListenerId second =
      play.onClick.AddListener([] { CallLog::heard.push_back("code 2"); });
  play.onClick.AddListener([] { throw std::runtime_error("code listener failed"); });
  play.onClick.AddListener([] { CallLog::heard.push_back("code 4"); });
  play.onClick.RemoveListener(second);

  LogCapture log;
  Click("Canvas/Play");
  // Scene calls come before code listeners, each group in its own order. "code 2" was removed, and
  // the third listener throws without stopping "code 4".
  EXPECT_EQ(CallLog::heard, (Heard{"scene", "code 1", "code 4"}));
  // The log names the button's path, so a failure can be traced to its object.
  EXPECT_TRUE(log.Contains("Canvas/Play"));
  EXPECT_TRUE(log.Contains("listener failed on purpose"));
  EXPECT_TRUE(log.Contains("code listener failed"));

  // Removing the code listeners keeps the scene's calls.
  play.onClick.RemoveAllListeners();
  CallLog::heard.clear();
  Click("Canvas/Play");
  EXPECT_EQ(CallLog::heard, (Heard{"scene"}));

  // Not interactable: no click, and Click() from code respects it too.
  play.interactable = false;
  CallLog::heard.clear();
  // One click through the pointer and one straight from code; both must stay silent.
  Click("Canvas/Play");
  play.Click();
  EXPECT_TRUE(CallLog::heard.empty());
}

class HoldButtons : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array({CanvasObject(
        "Canvas",
        Json::array({
            Box("Gas", 1100, 450, 140, 220,
                Json::array({{{"type", "Image"}, {"sprite", "Pedal"}}, {{"type", "Button"}}})),
            Box("Brake", 940, 450, 140, 220,
                Json::array({{{"type", "Image"}, {"sprite", "Pedal"}}, {{"type", "Button"}}})),
            Box("Wheel", 60, 400, 256, 256,
                Json::array({{{"type", "Image"}, {"sprite", "SteeringWheel"}},
                             {{"type", "SteeringWheel"}}})),
        }))}));
    // Each listener copies the name, since it is called long after this loop's variables are gone.
    // The wheel gets no listeners, so steering leaves no trace in the list.
    for (const char* name : {"Gas", "Brake"}) {
      auto& b = Get<ui::Button>(std::string("Canvas/") + name);
      std::string n = name;
      b.onPointerDown.AddListener([n] { CallLog::heard.push_back(n + " down"); });
      b.onPointerUp.AddListener([n] { CallLog::heard.push_back(n + " up"); });
    }
  }
  ui::Button& gas() { return Get<ui::Button>("Canvas/Gas"); }
  ui::SteeringWheel& wheel() { return Get<ui::SteeringWheel>("Canvas/Wheel"); }
};

TEST_F(HoldButtons, GasStaysHeldWhileAnotherFingerSteers) {
  const Vec2 centre = Centre("Canvas/Wheel");
  Down(1, Centre("Canvas/Gas"));
  Step();
  EXPECT_TRUE(gas().held());

  // A second finger takes the top of the wheel and circles a quarter turn clockwise.
  Down(2, centre + Vec2(0, -100));
  Step();
  // Six moves of 15 degrees take the finger from -90 to 0, the right-hand side. With y pointing
  // down, a growing angle runs clockwise.
  for (int i = 1; i <= 6; ++i) {
    const float a = (-90.0f + 15.0f * static_cast<float>(i)) * math::kDeg2Rad;
    MoveTo(2, centre + 100.0f * Vec2(std::cos(a), std::sin(a)));
    Step();
  }
  EXPECT_NEAR(wheel().angle(), 90, 0.01f);
  // A quarter turn reads as 0.5, and the shared steering source and the picture's rotation follow
  // the wheel.
  EXPECT_NEAR(wheel().value(), 0.5f, 1e-4f);
  EXPECT_NEAR(ui::SteeringSources::Wheel(), 0.5f, 1e-4f);
  EXPECT_NEAR(Get<ui::Image>("Canvas/Wheel").rotation, 90, 0.01f);
  EXPECT_TRUE(gas().held());

  // Lifting the gas finger leaves the wheel where the other finger holds it.
  Up(1, Centre("Canvas/Gas"));
  Step(5);
  EXPECT_FALSE(gas().held());
  EXPECT_NEAR(wheel().value(), 0.5f, 1e-4f);

  // Let go, the wheel springs back: 90 degrees at 540 per second take 10 frames.
  Up(2, centre + Vec2(100, 0));
  // 540 degrees per second is 9 per frame, so nine frames remove 81 of the 90 and the tenth ends
  // at exactly zero.
  Step(9);
  EXPECT_GT(wheel().angle(), 0);
  Step();
  EXPECT_EQ(wheel().angle(), 0);
  EXPECT_EQ(ui::SteeringSources::Wheel(), 0);
  EXPECT_EQ(CallLog::heard, (Heard{"Gas down", "Gas up"}));
}

TEST_F(HoldButtons, TwoFingersOnOnePedalHoldItUntilBothLift) {
  Down(1, Centre("Canvas/Gas"));
  Down(2, Centre("Canvas/Gas") + Vec2(20, 20));
  Down(3, Centre("Canvas/Brake"));
  Step();
  // Fingers are counted for each button, so the one on the brake isn't included.
  EXPECT_EQ(gas().heldPointerCount(), 2);
  // One finger remains, so the pedal stays held and no "Gas up" is sent yet.
  Up(1, Centre("Canvas/Gas"));
  Step();
  EXPECT_TRUE(gas().held());
  // Sliding off the pedal does not let go of it.
  MoveTo(2, {600, 300});
  Step();
  EXPECT_TRUE(gas().held());
  // The release counts for the pedal where this finger went down, though it now lifts elsewhere.
  Up(2, {600, 300});
  Up(3, Centre("Canvas/Brake"));
  Step();
  EXPECT_FALSE(gas().held());
  // The second finger on the gas adds no entry: down is sent for the first finger and up for the
  // last.
  EXPECT_EQ(CallLog::heard, (Heard{"Gas down", "Brake down", "Gas up", "Brake up"}));
}

TEST_F(HoldButtons, AHiddenPedalLetsGoAtOnce) {
  Down(1, Centre("Canvas/Gas"));
  Step();
  EXPECT_EQ(Get<ui::Image>("Canvas/Gas").tint(), gas().pressedColor);
  // Hiding must release the pedal inside this call, since no frame runs before the checks;
  // otherwise it would stay held with no finger able to reach it.
  Obj("Canvas/Gas").SetActive(false);
  EXPECT_FALSE(gas().held());
  EXPECT_EQ(CallLog::heard, (Heard{"Gas down", "Gas up"}));
  // The finger lifting later, after the pedal came back, changes nothing.
  Obj("Canvas/Gas").SetActive(true);
  // This finger was already let go when the pedal was hidden, so its lift must not send a second
  // "Gas up".
  Up(1, Centre("Canvas/Gas"));
  Step();
  EXPECT_FALSE(gas().held());
  EXPECT_EQ(CallLog::heard, (Heard{"Gas down", "Gas up"}));
  EXPECT_EQ(Get<ui::Image>("Canvas/Gas").tint(), gas().normalColor);
}

}  // namespace
}  // namespace pl
