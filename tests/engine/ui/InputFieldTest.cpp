/*
 * Types into one input field through the static TextInput and checks the text, the placeholder and
 * the end-of-edit event. A click gives the field the focus, and typed characters count only while
 * it has it. Return, Submit, a press elsewhere or deactivation each end the edit and report the
 * final text, collected in ended. Most tests call Step after typing, before they read the result.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiSystem.h"

namespace pl {
namespace {

using test::Box;
using test::CanvasObject;
using ui::TextInput;

class InputFieldTest : public test::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    LoadObjects(Json::array({CanvasObject(
        "Canvas",
        Json::array(
            {Box("Elsewhere", 0, 500, 1280, 220, Json::array({{{"type", "Image"}}})),
             Box("Plate", 400, 200, 400, 80,
                 Json::array({{{"type", "Image"}},
                              {{"type", "InputField"},
                               {"characterLimit", 8},
                               {"textComponent", "Canvas/Plate/Text"},
                               {"placeholder", "Canvas/Plate/Hint"}}}),
                 Json::array({Box("Text", 10, 0, 380, 80,
                                  Json::array({{{"type", "Text"}, {"alignment", "MiddleLeft"}}})),
                              Box("Hint", 10, 0, 380, 80,
                                  Json::array({{{"type", "Text"}, {"text", "PLAYER"}}}))}))}))}));
    field().onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
  }
  ui::InputField& field() { return Get<ui::InputField>("Canvas/Plate"); }
  const std::string& shown() { return Get<ui::Text>("Canvas/Plate/Text").text; }
  bool hintShown() { return Get<ui::Text>("Canvas/Plate/Hint").enabled(); }
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingStopsAtTheLimitAndReturnEndsTheEdit) {
  TextInput::Type("AB");  // nothing has the focus yet: dropped
  Step();
  EXPECT_EQ(field().text(), "");
  EXPECT_TRUE(hintShown());

  Click("Canvas/Plate");
  EXPECT_TRUE(field().isFocused());
  EXPECT_TRUE(TextInput::Wanted());
  // The limit of 8 keeps the first eight of eleven characters, including the space after 4711. Two
  // backspaces then remove that space and the last 1, and the 9 makes "PL 4719". All three edits
  // are made before one Step, so their order must be kept.
  TextInput::Type("PL 4711 XYZ");
  Step();
  EXPECT_EQ(field().text(), "PL 4711 ");
  EXPECT_EQ(shown(), "PL 4711 ");
  EXPECT_FALSE(hintShown());
  TextInput::Backspace();
  TextInput::Backspace();
  TextInput::Type("9");
  Step();
  EXPECT_EQ(field().text(), "PL 4719");

  Key(Key::Return, true);
  Step();
  EXPECT_FALSE(field().isFocused());
  EXPECT_FALSE(TextInput::Wanted());
  EXPECT_EQ(ended, (std::vector<std::string>{"PL 4719"}));
  // Typing after the edit changes nothing.
  TextInput::Type("Q");
  Step();
  EXPECT_EQ(field().text(), "PL 4719");
}

TEST_F(InputFieldTest, ThePressElsewhereEndsTheEditAndErasingShowsThePlaceholder) {
  Click("Canvas/Plate");
  TextInput::Type("AB");
  Step();
  // The press on another object takes the focus away, which ends the edit without Return.
  Click("Canvas/Elsewhere");
  EXPECT_EQ(ended, (std::vector<std::string>{"AB"}));
  Click("Canvas/Plate");
  TextInput::Backspace();
  TextInput::Backspace();
  TextInput::Backspace();  // one too many is harmless
  // Submit ends the edit from code. An empty result is reported too, so ended gains an empty
  // string.
  TextInput::Submit();
  Step();
  EXPECT_EQ(ended, (std::vector<std::string>{"AB", ""}));
  EXPECT_TRUE(hintShown());
}

TEST_F(InputFieldTest, TheLimitCountsCharactersNotBytes) {
  // Each of these letters takes two bytes in UTF-8, so a limit of 3 bytes would cut the second one
  // in half. The limit holds for SetText as well as for typing, and a backspace removes a whole
  // letter, not one byte.
  field().characterLimit = 3;
  field().SetText("ÄÖÜß");
  EXPECT_EQ(field().text(), "ÄÖÜ");
  Click("Canvas/Plate");
  TextInput::Backspace();
  Step();
  EXPECT_EQ(field().text(), "ÄÖ");
  EXPECT_EQ(ui::InputField::CountCharacters(field().text()), 2u);
}

TEST_F(InputFieldTest, DisablingTheFieldEndsTheEdit) {
  Click("Canvas/Plate");
  TextInput::Type("X");
  Step();
  // The edit has to end inside SetActive itself, as no Step follows. Otherwise the UI system would
  // keep its focus on an inactive field and text input would stay wanted.
  Obj("Canvas/Plate").SetActive(false);
  EXPECT_EQ(ended, (std::vector<std::string>{"X"}));
  EXPECT_EQ(scene().System<ui::UiSystem>().focus(), nullptr);
  EXPECT_FALSE(TextInput::Wanted());
}

}  // namespace
}  // namespace pl
