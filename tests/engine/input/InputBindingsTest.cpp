// Input actions: the driving axes follow the player's bindings once actions are defined, a key
// or controller button moved to another action leaves the old one, and the stored texts read
// back exactly (or are refused whole).
#include "engine/input/InputBindings.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "engine/input/Input.h"

namespace pl {
namespace {

// An action's place in this table is its index, which the restore test uses to compare Current(a)
// with kActions[a]. An action has up to two keys and at most one controller button.
constexpr std::array<ActionBinding, 4> kActions = {{
    {"gas", {Key::Up, Key::W}, std::nullopt},
    {"steer_left", {Key::Left, Key::A}, std::nullopt},
    {"handbrake", {Key::Space, std::nullopt}, PadButton::A},
    {"seat_belt", {Key::B, std::nullopt}, PadButton::X},
}};

// Input state and bindings are static, so each test starts from a reset and a fresh table and
// clears both afterwards; a rebinding would otherwise reach the next test.
class InputBindingsTest : public testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    InputBindings::Define(kActions);
  }
  void TearDown() override {
    Input::Reset();
    InputBindings::Clear();
  }
  // The result of Find is used unchecked, so `name` must be in the table.
  static int Action(std::string_view name) { return *InputBindings::Find(name); }
  // Holds `key` alone for one frame and reads the axis.
  static float AxisWith(Key key, Axis axis) {
    Input::BeginFrame();
    Input::OnKey(key, true);
    const float v = Input::GetAxis(axis);
    // Without the release the key would still be down in the next call, and a check that another
    // key reads 0 could see this one's 1.
    Input::OnKey(key, false);
    return v;
  }
};

TEST_F(InputBindingsTest, WithoutActionsTheBuiltInKeysDrive) {
  InputBindings::Clear();
  EXPECT_EQ(AxisWith(Key::W, Axis::Throttle), 1);
  EXPECT_EQ(AxisWith(Key::A, Axis::Steer), -1);
  EXPECT_EQ(AxisWith(Key::J, Axis::Throttle), 0);
  Input::OnPadButton(PadButton::A, true);
  EXPECT_EQ(Input::GetAxis(Axis::Handbrake), 1);
}

TEST_F(InputBindingsTest, AReboundKeyDrivesTheAxisAndTheOldKeysNoLonger) {
  EXPECT_EQ(AxisWith(Key::Up, Axis::Throttle), 1);
  InputBindings::BindKey(Action("gas"), Key::J);
  EXPECT_EQ(AxisWith(Key::J, Axis::Throttle), 1);
  // BindKey replaces the whole key list, so the second default key, W, goes along with Up.
  EXPECT_EQ(AxisWith(Key::Up, Axis::Throttle), 0);
  EXPECT_EQ(AxisWith(Key::W, Axis::Throttle), 0);
  // Actions the engine does not read still answer Held and Pressed.
  Input::BeginFrame();
  Input::OnKey(Key::B, true);
  EXPECT_TRUE(InputBindings::Pressed("seat_belt"));
  // A new frame without a new key event: Pressed covers only the frame the key went down in, Held
  // lasts until it is released.
  Input::BeginFrame();
  EXPECT_FALSE(InputBindings::Pressed("seat_belt"));
  EXPECT_TRUE(InputBindings::Held("seat_belt"));
  EXPECT_FALSE(InputBindings::Held("no_such_action"));
}

TEST_F(InputBindingsTest, AKeyOrButtonMovedToAnotherActionLeavesTheOldOne) {
  const int revision = InputBindings::revision();
  InputBindings::BindKey(Action("seat_belt"), Key::W);
  // Only the key that was taken is lost; gas keeps Up.
  EXPECT_EQ(InputBindings::KeysText(Action("gas")), "Up");
  EXPECT_EQ(InputBindings::KeysText(Action("seat_belt")), "W");
  EXPECT_EQ(AxisWith(Key::W, Axis::Throttle), 0);

  InputBindings::BindPad(Action("seat_belt"), PadButton::A);
  EXPECT_EQ(InputBindings::PadText(Action("seat_belt")), "A");
  EXPECT_EQ(InputBindings::PadText(Action("handbrake")), "");
  // The button stays down to the end of the test. The last check therefore shows that an axis
  // looks up the current binding of a held button, with no new press needed.
  Input::OnPadButton(PadButton::A, true);
  EXPECT_EQ(Input::GetAxis(Axis::Handbrake), 0);
  EXPECT_TRUE(InputBindings::Held("seat_belt"));
  EXPECT_GT(InputBindings::revision(), revision);

  InputBindings::RestoreDefaults();
  for (int a = 0; a < InputBindings::Count(); ++a) {
    EXPECT_EQ(InputBindings::Current(a).keys, kActions[a].keys) << kActions[a].name;
    EXPECT_EQ(InputBindings::Current(a).pad, kActions[a].pad) << kActions[a].name;
  }
  EXPECT_EQ(Input::GetAxis(Axis::Handbrake), 1);  // A is the handbrake's again
}

TEST_F(InputBindingsTest, StoredTextsReadBackOrAreRefusedWhole) {
  struct Case {
    std::string_view keys;
    bool accepted;
    std::string_view readBack;  // KeysText afterwards
  };
  // Empty text is accepted and leaves no keys. Names are case-sensitive, and a third key is
  // refused because an action holds two. "Up Banana" must not leave just "Up" behind.
  const Case cases[] = {
      {"Up W", true, "Up W"},   {"Tab", true, "Tab"},         {"", true, ""},
      {"  J  ", true, "J"},     {"Up Banana", false, "Up W"}, {"up", false, "Up W"},
      {"A B C", false, "Up W"},
  };
  const int gas = Action("gas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case starts from "Up W", so a refused text shows as the defaults unchanged.
    InputBindings::RestoreDefault(gas);
    EXPECT_EQ(InputBindings::SetKeysFromText(gas, c.keys), c.accepted);
    EXPECT_EQ(InputBindings::KeysText(gas), c.readBack);
  }
  const int belt = Action("seat_belt");
  EXPECT_TRUE(InputBindings::SetPadFromText(belt, "LeftShoulder"));
  EXPECT_EQ(InputBindings::PadText(belt), "LeftShoulder");
  EXPECT_FALSE(InputBindings::SetPadFromText(belt, "Triangle"));
  EXPECT_EQ(InputBindings::PadText(belt), "LeftShoulder");
  // Empty text removes the button, while the unknown name above left the binding as it was.
  EXPECT_TRUE(InputBindings::SetPadFromText(belt, ""));
  EXPECT_EQ(InputBindings::Current(belt).pad, std::nullopt);
}

TEST_F(InputBindingsTest, ABadTableIsRefusedAndTheOldOneKept) {
  const std::array<ActionBinding, 2> twice = {
      {{"gas", {Key::Up}, std::nullopt}, {"gas", {Key::W}, std::nullopt}}};
  EXPECT_THROW(InputBindings::Define(twice), std::invalid_argument);
  const std::array<ActionBinding, 1> unnamed = {{{"", {Key::Up}, std::nullopt}}};
  EXPECT_THROW(InputBindings::Define(unnamed), std::invalid_argument);
  // Still the four actions from SetUp, not the two or one of the refused tables, and the axis
  // check below shows that their keys still work.
  EXPECT_EQ(InputBindings::Count(), 4);
  EXPECT_EQ(AxisWith(Key::Up, Axis::Throttle), 1);
}

}  // namespace
}  // namespace pl
