// The GLES 3.0 forward renderer: one pass over the frame plan with a sun, hemisphere ambient,
// linear fog and a sky gradient, blob shadows, then the UI on top. It needs the GLES context of
// a Window current on the calling thread; meshes and textures are uploaded the first time they
// are drawn and kept, and a frame allocates nothing once every picture has been seen.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace pl {

class GlesRenderer : public Renderer {
 public:
  // Compiles the shaders in the current context; throws std::runtime_error when the context
  // cannot run them.
  GlesRenderer();
  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  void Render(const Scene* scene, const UiDrawList& ui) override;
  bool SaveScreenshot(const std::string& path) override;
  bool ReadPixels(Image& out) override;

  // On (the default): renderers no shadow can reach are drawn without the shadow-map lookup.
  // Off draws every lit renderer with it; the picture is the same.
  void SetShadowLookupCulling(bool on);

  // The GL_RENDERER and GL_VERSION strings of the context.
  const std::string& deviceName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace pl
