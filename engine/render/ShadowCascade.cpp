#include "engine/render/ShadowCascade.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace pl {

bool ShadowCascade::Covers(const Vec3& world) const {
  const Vec3 p = Vec3(view * Vec4(world, 1));
  return p.x >= boxMin.x && p.x <= boxMax.x && p.y >= boxMin.y && p.y <= boxMax.y &&
         p.z >= boxMin.z && p.z <= boxMax.z;
}

bool ShadowCascade::Touches(const Vec3& lo, const Vec3& hi) const {
  Vec3 a(std::numeric_limits<float>::max()), b(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const Vec3 p = Vec3(view * Vec4(c, 1));
    a = glm::min(a, p);
    b = glm::max(b, p);
  }
  return a.x <= boxMax.x && b.x >= boxMin.x && a.y <= boxMax.y && b.y >= boxMin.y &&
         a.z <= boxMax.z && b.z >= boxMin.z;
}

std::array<Vec3, 8> ViewSlice(const Vec3& position, const Quat& rotation, float fieldOfView,
                              float aspect, float nearZ, float farZ) {
  const float t = std::tan(math::Clamp(fieldOfView, 1, 179) * math::kDeg2Rad * 0.5f);
  std::array<Vec3, 8> out;
  const float depths[2] = {nearZ, farZ};
  for (int plane = 0; plane < 2; ++plane) {
    const float z = depths[plane];
    for (int i = 0; i < 4; ++i) {
      const Vec3 local{(i & 1 ? 1.0f : -1.0f) * z * t * aspect, (i & 2 ? 1.0f : -1.0f) * z * t, z};
      out[static_cast<size_t>(plane * 4 + i)] = position + rotation * local;
    }
  }
  return out;
}

ShadowCascade FitShadowCascade(const std::array<Vec3, 8>& slice, const Vec3& towardsSun,
                               float reach, int mapSize) {
  ShadowCascade c;
  // A sun straight overhead has no yaw to speak of: any up that is not the sun's axis will do.
  const Vec3 along = -glm::normalize(towardsSun);
  const Vec3 up = std::abs(along.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  c.view = glm::inverse(math::TRS(Vec3(0), math::LookRotation(along, up), Vec3(1)));

  // The smallest sphere around the slice has its centre on the view's axis, where the near
  // and the far corners are equally far (or at the far plane when the view is wide).
  const Vec3 nearCentre = (slice[0] + slice[1] + slice[2] + slice[3]) * 0.25f;
  const Vec3 farCentre = (slice[4] + slice[5] + slice[6] + slice[7]) * 0.25f;
  const float length = glm::length(farCentre - nearCentre);
  const float hn = glm::length(slice[0] - nearCentre), hf = glm::length(slice[4] - farCentre);
  const float s = length > 1e-4f ? std::clamp((length * length + hf * hf - hn * hn) / (2 * length),
                                              0.0f, length)
                                 : 0.0f;
  const Vec3 centre =
      length > 1e-4f ? nearCentre + (farCentre - nearCentre) * (s / length) : nearCentre;
  float radius = 0;
  for (const Vec3& p : slice) radius = std::max(radius, glm::length(p - centre));
  // Round the radius up a little so tiny changes of the view (float noise) never resize it.
  radius = std::ceil(radius * 4.0f) / 4.0f;

  const Vec3 lc = Vec3(c.view * Vec4(centre, 1));
  const float size = std::max(mapSize, 1);
  c.texelMetres = 2 * radius / size;
  const float cx = std::floor(lc.x / c.texelMetres) * c.texelMetres;
  const float cy = std::floor(lc.y / c.texelMetres) * c.texelMetres;
  c.boxMin = {cx - radius, cy - radius, lc.z - radius - reach};
  c.boxMax = {cx + radius, cy + radius, lc.z + radius};
  const Mat4 projection =
      glm::orthoLH_NO(c.boxMin.x, c.boxMax.x, c.boxMin.y, c.boxMax.y, c.boxMin.z, c.boxMax.z);
  c.viewProjection = projection * c.view;
  return c;
}

}  // namespace pl
