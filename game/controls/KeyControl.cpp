#include "game/controls/KeyControl.h"

#include <array>

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace pl {

namespace {
// The input frame in which each action last clicked a control.
std::array<uint64_t, InputBindings::kMaxActions> g_clickedIn{};
}  // namespace

PL_COMPONENT(KeyControl)

void KeyControl::Describe(Fields<KeyControl>& f) {
  f.Field("action", &KeyControl::action);
}

void KeyControl::OnEnable() {
  _enabledFrame = Input::frameSerial();
}

void KeyControl::Update() {
  // A control shown by this very press (a dialog it opened) waits for the next one.
  if (_enabledFrame == Input::frameSerial()) return;
  const std::optional<int> a = InputBindings::Find(action);
  if (!a || !InputBindings::Pressed(*a) || g_clickedIn[*a] == Input::frameSerial()) return;
  auto* button = GetComponent<ui::Button>();
  auto* ui = scene().FindSystem<ui::UiSystem>();
  if (!button || !ui || !button->IsInteractable()) return;
  const ui::UiSystem::Hit hit = ui->Raycast(ui::RectTransform::RectOf(gameObject()).center());
  if (!hit.object || ui::UiSystem::PressTarget(hit.object) != button) return;
  g_clickedIn[*a] = Input::frameSerial();
  button->Click();
}

}  // namespace pl
