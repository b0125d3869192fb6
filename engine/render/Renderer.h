// Draws the active scene's view and the frame's UI, once a frame from the frame loop's render
// hook. Two implementations share this API: GlesRenderer (a window's GLES 3 context) and
// NullRenderer (headless: the same frame planning and counts, no GL calls). Both plan the
// frame the same way, so stats() agree between them, but for the draw calls and triangles of
// the GLES renderer's flat receivers drawn in parts (one draw per scissor rectangle).
#pragma once

#include <string>

#include "engine/render/FramePlan.h"
#include "engine/render/Image.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/UiDrawList.h"

namespace pl {

class Scene;

struct RenderStats {
  int drawCalls = 0;  // mesh draws + shadows + sky + particles + UI batches
  int triangles = 0;  // of mesh draws
  int meshDraws = 0;
  int shadowDraws = 0;    // blob shadows, or draws into the sun's shadow map
  int particleDraws = 0;  // one per emitter with live particles
  int uiBatches = 0;
  int uiQuads = 0;
  int culled = 0;  // renderers outside the view
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Draws `scene` (nullptr: nothing but the clear colour) through its drawing camera and then
  // the UI list over it, at the current drawable size.
  virtual void Render(const Scene* scene, const UiDrawList& ui) = 0;
  // Writes the frame just drawn as PNG (call after Render, before the window swaps). False, with
  // a log line, when there is no picture or the file cannot be written.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Copies the frame just drawn into `out` (top row first). False when there is no picture.
  virtual bool ReadPixels(Image& out) = 0;

  // Drawable size in pixels (the window's, times the high-DPI factor).
  void SetDrawableSize(int width, int height);
  int width() const { return _width; }
  int height() const { return _height; }

  const RenderStats& stats() const { return _stats; }
  // The last frame's draws and UI batches, as planned.
  const FramePlan& plan() const { return _plan; }
  const UiBatch& uiBatch() const { return _ui; }
  // The camera of the last frame drawn, or nullptr.
  const Camera* lastCamera() const { return _plan.camera; }

 protected:
  // Plans the frame into _plan and _ui and fills _stats.
  void Plan(const Scene* scene, const UiDrawList& ui);

  FramePlan _plan;
  UiBatch _ui;
  RenderStats _stats;
  int _width = 1280;
  int _height = 720;
};

}  // namespace pl
