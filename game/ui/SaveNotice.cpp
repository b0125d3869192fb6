/*
 * Arm starts a countdown kept in a static, AddTo builds a fresh notice in a scene while that
 * countdown is above zero, and the notice's Update drains it. Since the time left belongs to the
 * class, a notice in the next scene carries on from where the last one stopped.
 */
#include "game/ui/SaveNotice.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace pl {

PL_COMPONENT(SaveNotice)

void SaveNotice::Arm() {
  // _told turns true once a notice has been built, so a later Arm cannot restart the countdown.
  if (_told) return;
  _remaining = kShowSeconds;
}

void SaveNotice::AddTo(Scene& scene) {
  if (_remaining <= 0) return;
  scene.CreateObject("Save Notice").AddComponent<SaveNotice>();
}

void SaveNotice::Awake() {
  // Above every dialog and overlay of the scene.
  gameObject().AddComponent<ui::Canvas>().sortOrder = 10000;
  SceneObject& line = scene().CreateObject("Line", &gameObject());
  auto& rect = line.AddComponent<ui::RectTransform>();
  rect.anchorMin = {0.5f, 1};  // the bottom edge (y runs down)
  rect.anchorMax = {0.5f, 1};
  rect.pivot = {0.5f, 1};
  rect.anchoredPosition = {0, -14};
  rect.sizeDelta = {900, 40};
  auto& text = line.AddComponent<ui::Text>();
  text.text = kText;
  text.fontSize = 26;
  text.fontStyle = ui::FontStyle::Bold;
  text.color = Color{1, 0.85f, 0.3f, 1};
  text.raycastTarget = false;
  // Notices rebuilt in later scenes skip the log line.
  if (!_told) {
    _told = true;
    Log::Warning("Shown to the player: \"{}\"", kText);
  }
}

void SaveNotice::Update() {
  _remaining -= Time::unscaledDeltaTime();
  if (_remaining <= 0) gameObject().SetActive(false);
}

}  // namespace pl
