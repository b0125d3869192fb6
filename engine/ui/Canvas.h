// The root of a UI tree: its rectangle is the whole 1280x720 reference canvas (the renderer
// scales it to the window, see UiDrawList.h). Root canvases draw in ascending sortOrder, ties
// in the order they were enabled. Its per-frame step drives the scene's UI system, so pointer
// events reach widgets before any game Update of the frame runs.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl::ui {

class Canvas : public Component {
 public:
  int sortOrder = 0;  // higher draws later, on top

  static void Describe(Fields<Canvas>& f) {
    f.ExecutionOrder(-1000);
    f.Field("sortOrder", &Canvas::sortOrder);
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // True when `object` carries a Canvas and no parent of it does (nested canvases are plain
  // elements of the canvas above them).
  static bool IsRootCanvas(const SceneObject& object);
};

}  // namespace pl::ui
