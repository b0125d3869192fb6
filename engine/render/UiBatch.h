// Turns the frame's UI draw list into window-pixel vertices and draw batches (one per run of
// quads sharing a picture and a clip rectangle). The GLES renderer uploads and draws them; the
// null renderer builds them too, so both count the same draw calls. Buffers are reused from
// frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UiDrawList.h"

namespace pl {

struct UiVertex {
  Vec2 position;  // window pixels, origin top left, y down
  Vec2 uv;
  uint8_t rgba[4];
};

struct UiBatchRun {
  const Image* image = nullptr;  // null: plain colour
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  bool clipped = false;
  int clip[4] = {0, 0, 0, 0};  // x, y, w, h in window pixels, origin bottom left (GL scissor)
};

class UiBatch {
 public:
  void Build(const UiDrawList& list, int width, int height);

  std::vector<UiVertex> vertices;  // four per quad
  std::vector<UiBatchRun> runs;
  size_t quadCount() const { return vertices.size() / 4; }
};

}  // namespace pl
