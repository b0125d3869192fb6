/*
 * Draws a level-list button and starts its level. Start takes the index from the object's name and
 * collects the parts that Refresh then paints. Refresh and Click both ask Playable, which combines
 * the save store with the lesson list, so the face and the press follow one rule. Click stores the
 * level and game mode before it begins the load of the shared "Game" scene.
 */
#include "game/meta/LevelButton.h"

#include <climits>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/LessonList.h"
#include "game/meta/ObjectNumber.h"
#include "game/services/AdsSystemController.h"
#include "game/ui/LoadingScreen.h"

namespace pl {

PL_COMPONENT(LevelButton)

void LevelButton::Describe(Fields<LevelButton>& f) {
  f.Field("unlockedSprite", &LevelButton::unlockedSprite);
  f.Field("lockedSprite", &LevelButton::lockedSprite);
  f.Field("unlockedColor", &LevelButton::unlockedColor);
  f.Field("lockedColor", &LevelButton::lockedColor);
  f.Field("playText", &LevelButton::playText);
  f.Field("unlockText", &LevelButton::unlockText);
  f.Field("lockIcon", &LevelButton::lockIcon);
  f.Method("Refresh", &LevelButton::Refresh);
  f.Method("Click", &LevelButton::Click);
  f.Listen(Events::RefreshUI, &LevelButton::Refresh);
}

int LevelButton::IndexFromName(std::string_view name) {
  const std::optional<int> number = ObjectNumber::WholeName(name);
  // Subtracting 1 from INT_MIN would overflow, so that number is treated like a name that is not a
  // number. The name "0" also gives -1, which Playable rejects.
  return number && *number > INT_MIN ? *number - 1 : -1;
}

bool LevelButton::Playable() const {
  // The store is asked first, so the lesson list is not read for a locked level.
  if (!SaveSystem::IsLevelUnlocked(index)) return false;
  // A lesson whose course is not built yet stays locked whatever the store says.
  try {
    const std::vector<Lesson>& lessons = LessonList::All();
    // The range check must come before the cast to size_t, where -1 would become a huge index.
    return index >= 0 && index < static_cast<int>(lessons.size()) &&
           lessons[static_cast<size_t>(index)].Playable();
  } catch (const ContentError& e) {
    Log::Error("{}: the lesson list cannot be read: {}", gameObject().Path(), e.what());
    // With an unreadable list the level counts as locked, so the button draws its locked face and
    // ignores presses.
    return false;
  }
}

void LevelButton::Start() {
  // Everything Refresh reads has to be set before the call at the end; each part may be missing
  // and is then skipped.
  index = IndexFromName(gameObject().name());
  button = GetComponent<ui::Button>();
  buttonText = GetComponentInChildren<ui::Text>(true);
  buttonImage = GetComponent<ui::Image>();
  if (ui::Button* b = button.get()) b->onClick.AddListener([this] { Click(); });
  Refresh();
}

void LevelButton::Refresh() {
  const bool unlocked = Playable();
  if (ui::Text* caption = buttonText.get()) {
    // Adds back the 1 taken off the name, so index 2 is captioned "LEVEL  3".
    caption->text = (unlocked ? playText : unlockText) + std::to_string(index + 1);
  }
  if (ui::Image* face = buttonImage.get()) {
    face->SetSprite(unlocked ? unlockedSprite : lockedSprite);
    face->color = unlocked ? unlockedColor : lockedColor;
  }
  if (SceneObject* badge = lockIcon.get()) badge->SetActive(!unlocked);
}

void LevelButton::Click() {
  // Checked again at the press, as the store may have changed since the last redraw.
  if (!Playable()) return;
  SaveSystem::SetSelectedLevel(index);
  // A lesson picked here is always a career run, even when the list was reached from a
  // free drive's result dialog.
  StaticHelper::gameMode = 1;
  if (LoadingScreen* loading = LoadingScreen::instance()) loading->Show();
  // Both branches load the same scene; the direct load keeps the level startable where no advert
  // controller exists.
  if (AdsSystemController* ads = AdsSystemController::instance()) {
    ads->LoadScene("Game", false);
  } else {
    Log::Warning("{}: no AdsSystemController in the level list; loading \"Game\" directly",
                 gameObject().Path());
    SceneManager::LoadScene("Game");
  }
}

}  // namespace pl
