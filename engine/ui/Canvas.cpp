/*
 * Registers the canvas with the scene's UiSystem while enabled and ticks that system from Update.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace pl::ui {

void Canvas::Awake() {
  scene().System<UiSystem>();
}

void Canvas::OnEnable() {
  scene().System<UiSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = scene().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::Update() {
  scene().System<UiSystem>().Tick();
}

bool Canvas::IsRootCanvas(const SceneObject& object) {
  if (!object.GetComponent<Canvas>()) return false;
  // The search starts at the parent, so the object's own Canvas is not counted.
  return !object.parent() || !object.parent()->GetComponentInParent<Canvas>();
}

PL_COMPONENT(Canvas)

}  // namespace pl::ui
