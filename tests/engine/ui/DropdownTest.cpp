/*
 * Drives one drop-down with three options through clicks, code and an input script, and records
 * each value its listener hears. A click on the drop-down opens the list and a click on a row
 * picks that option, updates the caption and closes the list. The shared rule is that the listener
 * hears real changes of value and nothing else, so the tests compare the whole history and not
 * just the last entry.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Dropdown.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;

class DropdownTest : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array({CanvasObject(
        "Canvas",
        Json::array({Box("Background", 0, 0, 1280, 720, Json::array({{{"type", "Image"}}})),
                     Box("Steering", 100, 100, 300, 50,
                         Json::array({{{"type", "Image"}},
                                      {{"type", "Dropdown"},
                                       {"options", {"BUTTONS", "TILT", "STEERING WHEEL"}},
                                       {"value", 0},
                                       {"captionText", "Canvas/Steering/Label"}}}),
                         Json::array({Box("Label", 0, 0, 300, 50,
                                          Json::array({{{"type", "Text"}}}))}))}))}));
    // The listener is added after loading, so heard starts empty in each test. The label has no
    // text of its own in the JSON; the drop-down fills it from the current option.
    dropdown().onValueChanged.AddListener([this](int v) { heard.push_back(v); });
  }
  ui::Dropdown& dropdown() { return Get<ui::Dropdown>("Canvas/Steering"); }
  const std::string& caption() { return Get<ui::Text>("Canvas/Steering/Label").text; }
  std::vector<int> heard;
};

// The drop-down covers y from 100 to 150, so row 0 starts at 150 and row 2 at 150 + 2 * 50 = 250.
TEST_F(DropdownTest, ChoosingAnOptionChangesTheValueOnce) {
  EXPECT_EQ(caption(), "BUTTONS");
  Click("Canvas/Steering");
  ASSERT_TRUE(dropdown().expanded());
  // The list opens below, one row per option, as high as the drop-down.
  EXPECT_EQ(dropdown().ItemRect(2), (ui::UiRect{100, 250, 300, 50}));
  Click(dropdown().ItemRect(2).center());
  EXPECT_FALSE(dropdown().expanded());
  EXPECT_EQ(dropdown().value(), 2);
  EXPECT_EQ(caption(), "STEERING WHEEL");
  EXPECT_EQ(heard, (std::vector<int>{2}));

  // Choosing the shown option again notifies nothing; so does setting the same value.
  Click("Canvas/Steering");
  Click(dropdown().ItemRect(2).center());
  dropdown().SetValue(2);
  EXPECT_EQ(heard, (std::vector<int>{2}));
  // From 2 the value goes to 1, then 7 is clamped to 2. The listener receives the clamped 2, not
  // the 7 that was asked for.
  dropdown().SetValue(1);
  dropdown().SetValue(7);  // clamped to the last option
  EXPECT_EQ(heard, (std::vector<int>{2, 1, 2}));
}

TEST_F(DropdownTest, APressOutsideTheListOnlyClosesIt) {
  Click("Canvas/Steering");
  Click({900, 600});
  EXPECT_FALSE(dropdown().expanded());
  EXPECT_EQ(dropdown().value(), 0);
  EXPECT_TRUE(heard.empty());
  // Pressing an option and sliding off before lifting chooses nothing.
  Click("Canvas/Steering");
  // An option is chosen on release, not on press. The steps between press, move and release let
  // the UI see each of them in its own frame.
  Down(0, dropdown().ItemRect(1).center());
  Step();
  MoveTo(0, {900, 600});
  Step();
  Up(0, {900, 600});
  Step();
  EXPECT_EQ(dropdown().value(), 0);
}

TEST_F(DropdownTest, ScriptsReachOptionsByIndexOrText) {
  ScriptedInput script = ScriptedInput::FromText(R"([
    {"frame": 2, "kind": "click", "target": "Canvas/Steering"},
    {"frame": 5, "kind": "click", "target": "Canvas/Steering/Item 1"},
    {"frame": 8, "kind": "click", "target": "Canvas/Steering"},
    {"frame": 11, "kind": "click", "target": "Canvas/Steering/STEERING WHEEL"}
  ])");
  // The hook takes over the input for each frame, so it has to call BeginFrame itself before the
  // script adds its events.
  FrameLoop::SetInputHook([&script] {
    Input::BeginFrame();
    script.Apply(Time::frameCount(), Time::time());
  });
  // Eight steps cover the clicks at frames 2 and 5, which pick index 1. Six more cover those at 8
  // and 11, which pick index 2 by its text.
  Step(8);
  EXPECT_EQ(heard, (std::vector<int>{1}));
  Step(6);
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  EXPECT_TRUE(script.Finished());
}

}  // namespace
}  // namespace pl
