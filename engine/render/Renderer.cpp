/*
 * Turns a scene and a UI list into the frame's plan, batches and counts, without drawing anything
 * itself.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace pl {

void Renderer::SetDrawableSize(int width, int height) {
  // At least one pixel each way, so a window of zero height cannot make Plan divide by zero for
  // the aspect ratio.
  _width = std::max(1, width);
  _height = std::max(1, height);
}

void Renderer::Plan(const Scene* scene, const UiDrawList& ui) {
  const RenderWorld* world = scene ? scene->FindSystem<RenderWorld>() : nullptr;
  _plan.Build(world, static_cast<float>(_width) / static_cast<float>(_height));
  _ui.Build(ui, _width, _height);
  // Cleared only after both builds, since every count below is read from their results.
  _stats = {};
  _stats.meshDraws = static_cast<int>(_plan.opaque.size() + _plan.blended.size());
  _stats.shadowDraws = static_cast<int>(_plan.shadows.size() + _plan.shadowCasters.size());
  _stats.particleDraws = static_cast<int>(_plan.particles.size());
  _stats.uiBatches = static_cast<int>(_ui.runs.size());
  _stats.uiQuads = static_cast<int>(_ui.quadCount());
  _stats.triangles = _plan.triangles;
  _stats.culled = _plan.culled;
  // The sky is its gradient's runs of cells and one draw of the sun and the clouds.
  _stats.drawCalls = _stats.meshDraws + _stats.shadowDraws + _stats.uiBatches + _plan.skyRunCount +
                     (_plan.skyRunCount > 0 ? 1 : 0) + _stats.particleDraws;
}

}  // namespace pl
