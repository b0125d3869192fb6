// An indicator button's lamp flashes while its side's indicator is on and shows the off colour
// otherwise.
#include "game/controls/IndicatorLamp.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Image.h"
#include "engine/ui/UiWorld.h"
#include "game/core/StaticHelper.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;

// Samples the lamp's image colour frame by frame and reduces a second of it to a set of names, so
// a test states which colours appeared and not when. The indicator flags live on the StaticHelper
// instance that SetUp loads next to the lamp, and a test switches the lamp by writing them
// directly.
class Lamp : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(
        Json::array({{{"name", "Run"}, {"components", {{{"type", "StaticHelper"}}}}},
                     CanvasObject("Canvas", Json::array({Box("Left", 0, 0, 80, 80,
                                                             {{{"type", "Image"}},
                                                              {{"type", "IndicatorLamp"},
                                                               {"side", "LeftBlinker"},
                                                               {"onColor", "#00ff00"},
                                                               {"offColor", "#808080"},
                                                               {"flashPeriod", 0.5}}})}))}));
    Step();
  }
  // The colours the lamp showed over one second.
  std::set<std::string> ColoursOverASecond() {
    std::set<std::string> seen;
    // Sixty frames make the second, which covers two flash periods of 0.5, so a flashing lamp has
    // time to show both colours.
    for (int i = 0; i < 60; ++i) {
      Step();
      const Color c = Get<ui::Image>("Canvas/Left").color;
      // #808080 is 128 of 255 in each channel. A blend between the two colours lands in "other"
      // and fails the comparison, so the lamp has to switch sharply.
      seen.insert(c == Color{0, 1, 0, 1}                                    ? "on"
                  : c == Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1} ? "off"
                                                                            : "other");
    }
    return seen;
  }
};

TEST_F(Lamp, FlashesOnlyWhileItsIndicatorIsOn) {
  EXPECT_EQ(ColoursOverASecond(), (std::set<std::string>{"off"}));
  StaticHelper::instance()->rightIndicator = true;  // the other side
  EXPECT_EQ(ColoursOverASecond(), (std::set<std::string>{"off"}));
  // Cleared first, so that the left flag alone accounts for the flashing.
  StaticHelper::instance()->rightIndicator = false;
  StaticHelper::instance()->leftIndicator = true;
  EXPECT_EQ(ColoursOverASecond(), (std::set<std::string>{"on", "off"}));
}

}  // namespace
}  // namespace pl
