/*
 * Checks which object a touch reaches and whether its widget answers. Some tests ask
 * UiSystem::Raycast directly and compare object paths; others click and read CallLog::heard, where
 * each button writes its label through its onClick. Together they fix the rules: the topmost
 * graphic in drawing order wins, some objects let touches through, a modal group blocks what is
 * drawn below it, and a non-interactable group silences its widgets.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace pl {
namespace {

using test::Box;
using test::CallLog;
using test::CanvasObject;
using Heard = std::vector<std::string>;

// Fields in extra are merged over the plain image and replace those with the same key.
Json ImageC(Json extra = Json::object()) {
  Json j = {{"type", "Image"}};
  j.update(extra);
  return j;
}
// The click calls Hit on the CallLog of the target object, so that object needs a LogC among its
// components for the click to be heard.
Json ButtonC(const std::string& target) {
  return {{"type", "Button"},
          {"onClick",
           Json::array({{{"target", target}, {"component", "CallLog"}, {"method", "Hit"}}})}};
}
Json LogC(const std::string& label) {
  return {{"type", "CallLog"}, {"label", label}};
}

class HitTest : public test::UiWorld {
 protected:
  // A miss gives "-", so a failed comparison prints something readable instead of dereferencing
  // null.
  std::string HitPath(Vec2 p) {
    SceneObject* o = scene().System<ui::UiSystem>().Raycast(p).object;
    return o ? o->Path() : "-";
  }
};

TEST_F(HitTest, TopmostGraphicInDrawingOrderWins) {
  Json hidden = Box("Hidden", 950, 250, 80, 100, Json::array({ImageC()}));
  // The active flag belongs to the object and not to a component, so it is set on the finished
  // box.
  hidden["active"] = false;
  LoadObjects(Json::array({
      CanvasObject("Front", Json::array({Box("Top", 250, 120, 20, 20, Json::array({ImageC()}))}),
                   5),
      CanvasObject(
          "Back",
          Json::array({
              Box("Panel", 0, 0, 1280, 720, Json::array({ImageC()})),
              Box("A", 100, 100, 200, 100, Json::array({ImageC(), ButtonC("Back/A"), LogC("a")}),
                  Json::array({Box("Icon", 10, 10, 20, 20, Json::array({ImageC()}))})),
              Box("B", 200, 100, 200, 100, Json::array({ImageC()})),
              Box("Ghost", 550, 250, 100, 100, Json::array({ImageC({{"raycastTarget", false}})})),
              Box("Glass", 750, 250, 100, 100,
                  Json::array({{{"type", "CanvasGroup"}, {"blocksRaycasts", false}}}),
                  Json::array({Box("Pane", 0, 0, 100, 100, Json::array({ImageC()}))})),
              Box("Off", 1050, 250, 100, 100, Json::array({ImageC({{"enabled", false}})})),
              hidden,
          })),
  }));
  Step();

  // A spans x from 100 to 300 and B from 200 to 400, so x = 250 lies in both and the later sibling
  // takes it. A rectangle includes its near edges but not its far ones: 299.9 is inside, while
  // exactly 400 is already outside B and falls through to the panel.
  struct Case {
    Vec2 point;
    const char* expected;
  } cases[] = {
      {{150, 150}, "Back/A"},       // over the panel
      {{250, 150}, "Back/B"},       // the later sibling covers A
      {{260, 130}, "Front/Top"},    // a higher sort order beats file order
      {{115, 115}, "Back/A/Icon"},  // children above their parent
      {{50, 50}, "Back/Panel"},     {{600, 300}, "Back/Panel"},  // not a raycast target
      {{800, 300}, "Back/Panel"},                                // its group lets touches through
      {{1100, 300}, "Back/Panel"},                               // the image is disabled
      {{1000, 300}, "Back/Panel"},                               // the object is inactive
      {{299.9f, 199.9f}, "Back/B"},                              // inside the far edge of B
      {{400, 150}, "Back/Panel"},                                // just beyond B's right edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitPath(c.point), c.expected) << c.point.x << ", " << c.point.y;
  }
  // The icon has no widget of its own: its press goes to the button of its parent.
  EXPECT_EQ(ui::UiSystem::PressTarget(&Obj("Back/A/Icon")), &Get<ui::Button>("Back/A"));

  // Deactivating the covering canvas exposes what lies beneath.
  Obj("Front").SetActive(false);
  Step();
  EXPECT_EQ(HitPath({260, 130}), "Back/B");
}

// The holder covers the screen but has no image, so a touch beside the dialog would find no
// graphic of its own there. The modal flag is what stops it from reaching Behind. The block
// applies downwards, which is why Help, on a canvas with sort order 5, still answers.
TEST_F(HitTest, AModalHolderSwallowsTouchesOutsideIt) {
  Json holder = Box(
      "Holder", 0, 0, 1280, 720, Json::array({{{"type", "CanvasGroup"}, {"modal", true}}}),
      Json::array({Box("Dialog", 500, 300, 200, 100,
                       Json::array({ImageC(), ButtonC("Canvas/Holder/Dialog"), LogC("dialog")}))}));
  // The holder starts inactive so that the first click can show that Behind works without it.
  holder["active"] = false;
  LoadObjects(Json::array(
      {CanvasObject("Canvas", Json::array({Box("Behind", 100, 100, 200, 100,
                                               Json::array({ImageC(), ButtonC("Canvas/Behind"),
                                                            LogC("behind")})),
                                           holder})),
       // A canvas drawn above the holder is not below it: its widgets still answer.
       CanvasObject(
           "Overlay",
           Json::array({Box("Help", 1100, 20, 100, 100,
                            Json::array({ImageC(), ButtonC("Overlay/Help"), LogC("help")}))}),
           5)}));

  Click("Canvas/Behind");
  EXPECT_EQ(CallLog::heard, (Heard{"behind"}));

  Obj("Canvas/Holder").SetActive(true);
  // Four clicks follow and two are heard. The expected list would also expose a blocked click that
  // arrived late or went to the dialog.
  CallLog::heard.clear();
  Click("Canvas/Behind");
  Click({640, 650});  // on nothing at all
  Click("Canvas/Holder/Dialog");
  Click("Overlay/Help");
  EXPECT_EQ(CallLog::heard, (Heard{"dialog", "help"}));
  // A blocked touch and a touch on empty space both have no object; the blocked flag tells them
  // apart.
  const ui::UiSystem::Hit blocked = scene().System<ui::UiSystem>().Raycast(Centre("Canvas/Behind"));
  EXPECT_EQ(blocked.object, nullptr);
  EXPECT_TRUE(blocked.blocked);

  Obj("Canvas/Holder").SetActive(false);
  CallLog::heard.clear();
  Click("Canvas/Behind");
  EXPECT_EQ(CallLog::heard, (Heard{"behind"}));
}

// Interactability comes from the group above, while nothing on the button itself is changed. The
// button must report itself as disabled, ignore the click and show its disabled colour through the
// image's tint.
TEST_F(HitTest, ANonInteractableGroupDisablesItsWidgets) {
  LoadObjects(Json::array({CanvasObject(
      "Canvas",
      Json::array({Box("Group", 0, 0, 640, 720,
                       Json::array({{{"type", "CanvasGroup"}, {"interactable", false}}}),
                       Json::array({Box("Buy", 100, 100, 200, 100,
                                        Json::array({ImageC(), ButtonC("Canvas/Group/Buy"),
                                                     LogC("buy")}))}))}))}));
  auto& buy = Get<ui::Button>("Canvas/Group/Buy");
  Click("Canvas/Group/Buy");
  EXPECT_TRUE(CallLog::heard.empty());
  EXPECT_FALSE(buy.IsInteractable());
  EXPECT_EQ(Get<ui::Image>("Canvas/Group/Buy").tint(), buy.disabledColor);

  // Changing the flag at run time is enough: the next click goes through, and the tint is back to
  // normal by the time it has been handled.
  Get<ui::CanvasGroup>("Canvas/Group").interactable = true;
  Click("Canvas/Group/Buy");
  EXPECT_EQ(CallLog::heard, (Heard{"buy"}));
  EXPECT_EQ(Get<ui::Image>("Canvas/Group/Buy").tint(), buy.normalColor);
}

}  // namespace
}  // namespace pl
