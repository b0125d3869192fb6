// The sample UI scene under tests/scenes doubles as a smoke test: it loads, draws and answers a
// scripted session, and the real program runs it headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiWorld.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PageSnapScroller.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/SteeringSources.h"
#include "engine/ui/SteeringWheel.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiSystem.h"
#include "support/RunCommand.h"

namespace pl {
namespace {

class UiSample : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    Load(SceneLoader::ReadJsonFile(test::kTestScenes + "UiSample.json").dump(), "UiSample");
  }
};

TEST_F(UiSample, AScriptedSessionOperatesEveryWidget) {
  ScriptedInput script = ScriptedInput::FromFile(test::kTestScenes + "UiSampleInput.json");
  FrameLoop::SetInputHook([&script] {
    Input::BeginFrame();
    script.Apply(Time::frameCount(), Time::time());
  });
  Step(39);
  EXPECT_EQ(Get<ui::PageSnapScroller>("Canvas/Garage").currentPage(), 1);
  EXPECT_FALSE(Get<ui::PageSnapScroller>("Canvas/Garage").isSnapping());
  Step(10);
  EXPECT_EQ(Get<ui::Dropdown>("Canvas/Steering").value(), 2);
  EXPECT_EQ(Get<ui::Text>("Canvas/Steering/Caption").text, "STEERING WHEEL");
  Step(30);  // frame 79: the gas held, the wheel being turned, the right button held
  EXPECT_FLOAT_EQ(Get<ui::Scrollbar>("Canvas/Gear").value(), 1);
  EXPECT_TRUE(Get<ui::Button>("Canvas/Gas").held());
  EXPECT_GT(ui::SteeringSources::Wheel(), 0.2f);
  EXPECT_EQ(ui::SteeringSources::Buttons(), 1);
  Step(3);  // frame 82: the drag has reached the wheel's right side, a quarter turn
  EXPECT_NEAR(Get<ui::SteeringWheel>("Canvas/Wheel").value(), 0.5f, 1e-3f);
  Step(14);  // frame 96: the plate field has the focus
  EXPECT_TRUE(Get<ui::InputField>("Canvas/Plate").isFocused());
  EXPECT_FALSE(Get<ui::Button>("Canvas/Gas").held());
  EXPECT_EQ(ui::SteeringSources::Buttons(), 0);
  ui::TextInput::Type("PARK 1");
  Step(10);
  EXPECT_FALSE(Get<ui::InputField>("Canvas/Plate").isFocused());
  EXPECT_EQ(Get<ui::InputField>("Canvas/Plate").text(), "PARK 1");
  EXPECT_EQ(ui::SteeringSources::Wheel(), 0);
  EXPECT_TRUE(script.Finished());
}

TEST_F(UiSample, ScriptTargetsAreTheCentresOfActiveObjects) {
  ui::UiSystem& ui = scene().System<ui::UiSystem>();
  // The gas pedal: 128 x 192 at 40 px from the bottom-right corner.
  EXPECT_EQ(ui.TargetPoint("Canvas/Gas"), std::optional<Vec2>(Vec2(1176, 584)));
  EXPECT_EQ(ui.TargetPoint("Dialogs/Holder/Pause/Resume"), std::nullopt);  // inactive
  EXPECT_EQ(ui.TargetPoint("Canvas/Nothing"), std::nullopt);
  EXPECT_EQ(ui.TargetPoint("Canvas/Steering/Item 1"), std::nullopt);  // the list is closed
  Obj("Dialogs/Holder").SetActive(true);
  EXPECT_EQ(ui.TargetPoint("Dialogs/Holder/Pause/Resume"), std::optional<Vec2>(Vec2(640, 400)));
}

TEST_F(UiSample, ThePauseDialogIsModalAndDrawnOnTop) {
  Obj("Dialogs/Holder").SetActive(true);
  Step();
  auto& ui = scene().System<ui::UiSystem>();
  EXPECT_EQ(ui.Raycast(Centre("Canvas/Gas")).object, &Obj("Dialogs/Holder"));
  EXPECT_EQ(ui::UiSystem::PressTarget(ui.Raycast(Centre("Dialogs/Holder/Pause/Resume")).object),
            &Get<ui::Button>("Dialogs/Holder/Pause/Resume"));
  // The dialog canvas is drawn after the main one: its backdrop covers every earlier quad.
  const auto& quads = Quads();
  ASSERT_FALSE(quads.empty());
  size_t backdrop = quads.size();
  for (size_t i = 0; i < quads.size(); ++i) {
    if (quads[i].size == Vec2(1280, 720) && quads[i].color.a == 0.6f) backdrop = i;
  }
  ASSERT_LT(backdrop, quads.size());
  EXPECT_GT(backdrop, 20u);
  EXPECT_EQ(quads.back().image, ui::UiSprites::Find("Play")->image.get());
}

test::RunResult RunSample(const std::string& environment, const std::string& args) {
  return test::RunCommand(environment + " " + PARKLINE_BINARY + " --headless --scene " +
                          test::kTestScenes + "UiSample.json --data-dir " + ::testing::TempDir() +
                          "ui-sample " + args + +" 2>&1");
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(UiSampleProgram, RunsHeadlessWithItsScript) {
  const test::RunResult r =
      RunSample("", "--input " + test::kTestScenes + "UiSampleInput.json --frames 120");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("rror"), std::string::npos) << r.output;
}

TEST(UiSampleProgram, WithoutAnyFontItSaysWhatItSearchedOnce) {
  // A fontconfig set-up that knows no font at all.
  const std::string dir = ::testing::TempDir() + "ui-no-fonts";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
      << "<fontconfig><dir>" << dir << "/none</dir><cachedir>" << dir
      << "/cache</cachedir></fontconfig>\n";
  const test::RunResult r = RunSample("FONTCONFIG_FILE=" + dir + "/fonts.conf", "--frames 5");
  EXPECT_EQ(r.code, 0) << r.output;  // the game goes on without text
  EXPECT_EQ(
      Count(r.output,
            "fontconfig found no readable font for \"DejaVu Sans\" nor \"sans-serif\" (regular)"),
      1u)
      << r.output;
  EXPECT_EQ(
      Count(r.output,
            "fontconfig found no readable font for \"DejaVu Sans\" nor \"sans-serif\" (bold)"),
      1u)
      << r.output;
}

}  // namespace
}  // namespace pl
