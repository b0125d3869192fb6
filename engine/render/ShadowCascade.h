// The sun's shadow map covers one box of light space: the part of the drawing camera's view
// out to the shadow distance, seen along the sun, with room towards the sun for casters that
// stand outside the view but throw their shadow into it. The box's size is that of the view
// slice's bounding sphere, so it does not change as the camera turns, and its centre moves in
// whole shadow-map texels, so shadow edges keep still while the camera drives.
#pragma once

#include <array>

#include "engine/Math.h"

namespace pl {

struct ShadowCascade {
  Mat4 view{1};               // world to light space (the light looks along +Z)
  Mat4 viewProjection{1};     // world to the shadow map's clip space
  Vec3 boxMin{0}, boxMax{0};  // the covered box in light space
  float texelMetres = 0;      // width of one shadow-map texel

  // True when the world point lies inside the covered box.
  bool Covers(const Vec3& world) const;
  // True when a world-space box (a caster's bounds) overlaps the covered box.
  bool Touches(const Vec3& lo, const Vec3& hi) const;
};

// The eight corners of a perspective camera's view between `nearZ` and `farZ` metres, in world
// space: near plane first (bottom-left, bottom-right, top-left, top-right), then the far plane.
std::array<Vec3, 8> ViewSlice(const Vec3& position, const Quat& rotation, float fieldOfView,
                              float aspect, float nearZ, float farZ);

// Fits the cascade around `slice` for a sun shining from `towardsSun` (unit vector from a lit
// surface towards the sun) and a map of `mapSize` texels square; `reach` metres towards the
// sun beyond the slice are kept for casters outside it.
ShadowCascade FitShadowCascade(const std::array<Vec3, 8>& slice, const Vec3& towardsSun,
                               float reach, int mapSize);

}  // namespace pl
