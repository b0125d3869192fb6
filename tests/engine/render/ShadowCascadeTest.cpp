// Fitting the sun's shadow map to the camera's view: everything the camera sees out to the
// shadow distance is covered, casters towards the sun are kept, and the box neither resizes
// as the camera turns nor moves by less than a texel.
#include "engine/render/ShadowCascade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pl {
namespace {

TEST(ShadowCascade, TheViewSliceSpansTheCameraFrustumBetweenItsDepths) {
  const auto c = ViewSlice({0, 2, 0}, math::Euler(0, 0, 0), 60, 2, 0.5f, 40);
  const float t = std::tan(30 * math::kDeg2Rad);
  EXPECT_NEAR(c[0].z, 0.5f, 1e-4f);
  EXPECT_NEAR(c[7].z, 40, 1e-4f);
  EXPECT_NEAR(c[7].x, 40 * t * 2, 1e-3f);
  EXPECT_NEAR(c[7].y, 2 + 40 * t, 1e-3f);
  EXPECT_NEAR(c[4].x, -40 * t * 2, 1e-3f);
  // Turned right by 90 degrees the view runs along +X.
  const auto r = ViewSlice({0, 0, 0}, math::Euler(0, 90, 0), 60, 1, 1, 10);
  EXPECT_NEAR((r[4].x + r[7].x) * 0.5f, 10, 1e-3f);
  EXPECT_NEAR((r[4].z + r[7].z) * 0.5f, 0, 1e-3f);
}

TEST(ShadowCascade, CoversTheWholeSliceForAnySunAndView) {
  struct Case {
    Vec3 position, euler, sun;
  };
  const Case cases[] = {
      {{0, 3, 0}, {10, 0, 0}, {0.4f, 0.8f, -0.45f}},
      {{120, 2, -40}, {5, 135, 0}, {-0.2f, 0.5f, 0.84f}},
      {{0, 30, 0}, {90, 0, 0}, {0, 1, 0}},                 // looking straight down, sun overhead
      {{-5, 1.5f, 7}, {-20, 270, 0}, {0.9f, 0.2f, 0.1f}},  // low evening sun
  };
  for (const Case& k : cases) {
    const Vec3 sun = glm::normalize(k.sun);
    const auto slice = ViewSlice(k.position, math::Euler(k.euler), 60, 16.0f / 9, 0.3f, 45);
    const ShadowCascade c = FitShadowCascade(slice, sun, 30, 1024);
    for (const Vec3& p : slice) EXPECT_TRUE(c.Covers(p)) << p.x << " " << p.y << " " << p.z;
    // In the map's clip space every corner is inside [-1, 1].
    for (const Vec3& p : slice) {
      const Vec4 q = c.viewProjection * Vec4(p, 1);
      EXPECT_LE(std::abs(q.x / q.w), 1.0001f);
      EXPECT_LE(std::abs(q.y / q.w), 1.0001f);
      EXPECT_LE(std::abs(q.z / q.w), 1.0001f);
    }
    // A roof 25 m towards the sun from the view still casts into it; 150 m away it does not.
    const Vec3 mid = (slice[0] + slice[7]) * 0.5f;
    const Vec3 far = (slice[4] + slice[7]) * 0.5f;
    EXPECT_TRUE(c.Covers(far + sun * 25.0f));
    EXPECT_FALSE(c.Covers(far + sun * 150.0f));
    // A box well to the side of the view is left out of the depth pass.
    const Vec3 side = mid + glm::normalize(glm::cross(sun, Vec3(0.3f, 0.1f, 0.9f))) * 200.0f;
    EXPECT_FALSE(c.Touches(side - Vec3(1), side + Vec3(1)));
    EXPECT_TRUE(c.Touches(mid - Vec3(1), mid + Vec3(1)));
  }
}

TEST(ShadowCascade, KeepsItsSizeAsTheCameraTurnsAndMovesInWholeTexels) {
  const Vec3 sun = glm::normalize(Vec3(0.4f, 0.8f, -0.45f));
  const ShadowCascade a = FitShadowCascade(
      ViewSlice({0, 3, 0}, math::Euler(10, 0, 0), 60, 16.0f / 9, 0.3f, 45), sun, 30, 1024);
  const float size = a.boxMax.x - a.boxMin.x;
  EXPECT_NEAR(a.texelMetres, size / 1024, 1e-5f);
  // A good fit: not much wider than the view is long.
  EXPECT_LT(size, 2.5f * 45);
  for (float yaw : {17.0f, 90.0f, 200.0f}) {
    const ShadowCascade b = FitShadowCascade(
        ViewSlice({0, 3, 0}, math::Euler(10, yaw, 0), 60, 16.0f / 9, 0.3f, 45), sun, 30, 1024);
    EXPECT_NEAR(b.boxMax.x - b.boxMin.x, size, 1e-3f) << yaw;
  }
  // Driving on by a few centimetres: the box either keeps still or jumps by whole texels.
  for (float step : {0.013f, 0.05f, 0.31f, 2.7f}) {
    const ShadowCascade b = FitShadowCascade(
        ViewSlice({step, 3, step * 0.5f}, math::Euler(10, 0, 0), 60, 16.0f / 9, 0.3f, 45), sun, 30,
        1024);
    for (float d : {b.boxMin.x - a.boxMin.x, b.boxMin.y - a.boxMin.y}) {
      const float texels = d / a.texelMetres;
      EXPECT_NEAR(texels, std::round(texels), 1e-2f) << step;
    }
  }
}

}  // namespace
}  // namespace pl
