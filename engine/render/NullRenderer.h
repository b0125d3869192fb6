// The headless renderer: plans every frame exactly as the GLES renderer would (camera choice,
// culling, draw lists, UI batches, stats) and draws nothing. Tests and --headless runs use it;
// it needs no window, display or GPU.
#pragma once

#include "engine/render/Renderer.h"

namespace pl {

class NullRenderer : public Renderer {
 public:
  void Render(const Scene* scene, const UiDrawList& ui) override { Plan(scene, ui); }
  bool SaveScreenshot(const std::string& path) override;
  bool ReadPixels(Image& out) override;
};

}  // namespace pl
