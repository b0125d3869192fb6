/*
 * Turns a list of UI quads into window-space vertices, four per quad, plus runs of consecutive
 * quads that share an image and clip rectangle. Quads keep their list order and only neighbours
 * are joined, so overlapping elements still paint in sequence. Each Build starts by discarding the
 * previous result.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace pl {
namespace {

// Clamps before scaling so out-of-range colours cannot wrap; 0.5 gives 128.
uint8_t Channel(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

void UiBatch::Build(const UiDrawList& list, int width, int height) {
  vertices.clear();
  runs.clear();
  const CanvasMapping map =
      CanvasMapping::For(static_cast<float>(width), static_cast<float>(height));
  for (const UiQuad& q : list.quads) {
    if (q.color.a <= 0 || q.size.x == 0 || q.size.y == 0) continue;
    // A clip without positive width and height means no clipping, not an empty area.
    bool clipped = q.clip.z > 0 && q.clip.w > 0;
    int clip[4] = {0, 0, 0, 0};
    if (clipped) {
      const Vec2 a = map.ToWindow({q.clip.x, q.clip.y});
      const Vec2 b = map.ToWindow({q.clip.x + q.clip.z, q.clip.y + q.clip.w});
      // Edges round outwards so partly covered pixels stay inside the clip.
      clip[0] = static_cast<int>(std::floor(a.x));
      clip[2] = static_cast<int>(std::ceil(b.x)) - clip[0];
      clip[3] = static_cast<int>(std::ceil(b.y)) - static_cast<int>(std::floor(a.y));
      // Flips to a bottom-left origin: at height 600, a clip from y 100.4 to 200.2 spans 100 to
      // 201, giving a bottom of 399 and a height of 101.
      clip[1] = height - static_cast<int>(std::ceil(b.y));
      clip[2] = std::max(0, clip[2]);
      clip[3] = std::max(0, clip[3]);
    }
    // Counts emitted quads, not list positions, because skipped quads add no vertices.
    const uint32_t index = static_cast<uint32_t>(vertices.size() / 4);
    UiBatchRun* run = runs.empty() ? nullptr : &runs.back();
    const bool same = run && run->image == q.image && run->clipped == clipped &&
                      (!clipped || (run->clip[0] == clip[0] && run->clip[1] == clip[1] &&
                                    run->clip[2] == clip[2] && run->clip[3] == clip[3]));
    if (!same) {
      UiBatchRun r;
      r.image = q.image;
      r.firstQuad = index;
      r.clipped = clipped;
      for (int i = 0; i < 4; ++i) r.clip[i] = clip[i];
      runs.push_back(r);
      run = &runs.back();
    }
    ++run->quadCount;

    // Clockwise on screen in a y-down frame is the ordinary rotation formula.
    const float rad = q.rotation * math::kDeg2Rad;
    const float c = std::cos(rad), s = std::sin(rad);
    // Corners are offsets from the centre, so the quad turns about its position.
    const Vec2 h = q.size * 0.5f;
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const Vec2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
    const uint8_t rgba[4] = {Channel(q.color.r), Channel(q.color.g), Channel(q.color.b),
                             Channel(q.color.a)};
    for (int i = 0; i < 4; ++i) {
      const Vec2 p = corners[i];
      const Vec2 canvas = q.position + Vec2{p.x * c - p.y * s, p.x * s + p.y * c};
      UiVertex v;
      v.position = map.ToWindow(canvas);
      v.uv = uvs[i];
      for (int k = 0; k < 4; ++k) v.rgba[k] = rgba[k];
      vertices.push_back(v);
    }
  }
}

}  // namespace pl
