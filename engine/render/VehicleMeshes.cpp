#include "engine/render/VehicleMeshes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/render/MeshLibrary.h"

namespace pl::vehicle_meshes {
namespace {

using math::kPi;

void Require(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(what);
}

// Triangle a, b, c turned so that it faces along `outward`.
void AddFacing(Mesh& m, uint16_t a, uint16_t b, uint16_t c, const Vec3& outward) {
  const Vec3& pa = m.vertices[a].position;
  const Vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
  if (glm::dot(n, n) < 1e-14f) return;  // no area: a collapsed corner of the grid
  if (glm::dot(n, outward) < 0)
    m.AddTriangle(a, c, b);
  else
    m.AddTriangle(a, b, c);
}

int QuarterSteps(int segments) {
  return std::clamp(segments / 4, 1, 6);
}

}  // namespace

void ValidateRoundedBox(const MeshDesc& d) {
  Require(d.size.x > 0 && d.size.y > 0 && d.size.z > 0, "size must be positive on every axis");
  Require(d.bevel >= 0, "bevel must not be negative");
  Require(d.bevel <= 0.5f * std::min({d.size.x, d.size.y, d.size.z}) + 1e-6f,
          "bevel must be at most half the smallest size");
  Require(d.topScale.x > 0 && d.topScale.x <= 1 && d.topScale.y > 0 && d.topScale.y <= 1,
          "topScale must be above 0 and at most 1 on both axes");
  Require(d.segments >= 4 && d.segments <= 24, "segments must be 4 to 24");
}

// A sphere of radius `bevel` cut into its eight octants, each pushed out to its corner of the
// inner box; the rows and columns where octants meet are doubled, so the gaps between the
// corners become the flat faces and the rounded edges. The top and bottom centres are closed
// with a quad each.
void BuildRoundedBox(Mesh& m, const MeshDesc& d) {
  const int q = QuarterSteps(d.segments);
  const float r = d.bevel;
  const Vec3 inner = d.size * 0.5f - Vec3(r);
  const Vec3 top{inner.x * d.topScale.x, inner.y, inner.z * d.topScale.y};
  m.BeginSubmesh();
  const int rows = 2 * (q + 1);  // top hemisphere rows 0..q, bottom q+1..2q+1
  const int cols = 4 * (q + 1);
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  for (int row = 0; row < rows; ++row) {
    const bool upper = row <= q;
    const float phi = 0.5f * kPi * static_cast<float>(upper ? row : row - 1) / q;  // from +y
    for (int col = 0; col < cols; ++col) {
      const int quadrant = col / (q + 1);
      const float theta = 0.5f * kPi * (quadrant + static_cast<float>(col % (q + 1)) / q);
      const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      // Quadrant 0 is +x +z, then +x... turning from +x towards +z: -x +z, -x -z, +x -z.
      const float sx = quadrant == 0 || quadrant == 3 ? 1.0f : -1.0f;
      const float sz = quadrant <= 1 ? 1.0f : -1.0f;
      const Vec3 corner = upper ? Vec3{sx * top.x, top.y, sz * top.z + d.topShift}
                                : Vec3{sx * inner.x, -inner.y, sz * inner.z};
      // v from the top (0) to the bottom (1) by height, so a picture spans the sides whole.
      const Vec3 p = corner + n * r;
      m.AddVertex(p, n, {static_cast<float>(col) / cols, 0.5f - p.y / d.size.y});
    }
  }
  auto at = [&](int row, int col) {
    return static_cast<uint16_t>(base + row * cols + (col % cols));
  };
  auto quad = [&](uint16_t a, uint16_t b, uint16_t c, uint16_t e) {
    // The sphere's normals still point out of the skin, whatever the top's narrowing.
    const Vec3 out =
        m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[e].normal;
    AddFacing(m, a, b, c, out);
    AddFacing(m, a, c, e, out);
  };
  for (int row = 0; row + 1 < rows; ++row) {
    for (int col = 0; col < cols; ++col)
      quad(at(row, col), at(row, col + 1), at(row + 1, col + 1), at(row + 1, col));
  }
  // The caps join the four corners' poles.
  const int c0 = 0, c1 = q + 1, c2 = 2 * (q + 1), c3 = 3 * (q + 1);
  quad(at(0, c0), at(0, c1), at(0, c2), at(0, c3));
  quad(at(rows - 1, c0), at(rows - 1, c1), at(rows - 1, c2), at(rows - 1, c3));

  // Narrowing the top tilts the sides, so the sphere's normals are only right at the corners:
  // take every vertex's normal from the faces around it.
  std::vector<Vec3> sum(m.vertices.size() - base, Vec3(0));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint16_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a < base) continue;
    const Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                              m.vertices[c].position - m.vertices[a].position);
    for (uint16_t v : {a, b, c}) sum[v - base] += n;
  }
  // Doubled vertices at the octant seams sit at one place: give them one normal, so no seam
  // shows where the flat faces meet the rounding.
  for (size_t i = 0; i < sum.size(); ++i) {
    Vec3 total = sum[i];
    const Vec3& p = m.vertices[base + i].position;
    for (size_t j = 0; j < sum.size(); ++j) {
      if (j != i && glm::length(m.vertices[base + j].position - p) < 1e-5f) total += sum[j];
    }
    if (glm::dot(total, total) > 1e-20f) m.vertices[base + i].normal = glm::normalize(total);
  }
}

void ValidateWheel(const MeshDesc& d) {
  Require(d.radius > 0, "radius must be positive");
  Require(d.height > 0, "height must be positive");
  Require(d.rimRadius > 0 && d.rimRadius < d.radius, "rimRadius must be between 0 and radius");
  Require(d.spokes >= 0 && d.spokes <= 12, "spokes must be 0 to 12");
  Require(d.segments >= 6 && d.segments <= 64, "segments must be 6 to 64");
}

// A lathe about the x axis of one profile, outside in from one face to the other, flat-shaded
// along the profile and smooth around it; then spokes as bars across the dish of each face.
void BuildWheel(Mesh& m, const MeshDesc& d, bool oneSubmesh) {
  const float R = d.radius, w = 0.5f * d.height, rim = d.rimRadius;
  const float shoulder = std::min(0.3f * (R - rim), 0.35f * w);
  const float dish = std::min(0.35f * w, 0.4f * rim);  // how far the rim's face sits in
  const float hub = 0.3f * rim;
  struct P {
    float x, r;
  };
  // Half a tyre, from the tread's middle to the rim: the other half is its mirror.
  const std::vector<P> tyre = {{0, R}, {w - shoulder, R}, {w, R - shoulder}, {w, rim}};
  // The lip slopes down into the dish; the hub stands out of it with a flat cap.
  const std::vector<P> face = {{w, rim},
                               {w - dish, 0.85f * rim},
                               {w - dish, hub},
                               {w - 0.5f * dish, 0.8f * hub},
                               {w - 0.5f * dish, 0}};
  const int seg = d.segments;
  auto lathe = [&](const std::vector<P>& profile, float side) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
      const P a = profile[i], b = profile[i + 1];
      // Walking the profile outside in, the outward normal is the tangent turned a quarter
      // towards +x (on the +x half; mirrored on the other).
      const Vec2 n = glm::normalize(Vec2{-(b.r - a.r), b.x - a.x});
      const uint16_t first = static_cast<uint16_t>(m.vertices.size());
      for (int s = 0; s <= seg; ++s) {
        const float ang = 2 * kPi * s / seg;
        const float c = std::cos(ang), sn = std::sin(ang);
        const Vec3 normal{side * n.x, n.y * c, n.y * sn};
        m.AddVertex({side * a.x, a.r * c, a.r * sn}, normal, {static_cast<float>(s) / seg, 0});
        m.AddVertex({side * b.x, b.r * c, b.r * sn}, normal, {static_cast<float>(s) / seg, 1});
      }
      for (int s = 0; s < seg; ++s) {
        const uint16_t a0 = static_cast<uint16_t>(first + 2 * s), b0 = a0 + 1, a1 = a0 + 2,
                       b1 = a0 + 3;
        const Vec3 out = m.vertices[a0].normal + m.vertices[a1].normal;
        AddFacing(m, a0, b0, b1, out);
        AddFacing(m, a0, b1, a1, out);
      }
    }
  };
  m.BeginSubmesh();
  lathe(tyre, 1);
  lathe(tyre, -1);
  const size_t rimStart = m.vertices.size();
  if (!oneSubmesh) m.BeginSubmesh();
  lathe(face, 1);
  lathe(face, -1);
  // Spokes: flat bars from the hub to the lip, standing a little proud of the dish.
  const float thick = 0.6f * dish, halfWidth = 0.12f * rim;
  for (int side = -1; side <= 1; side += 2) {
    for (int k = 0; k < d.spokes; ++k) {
      const float ang = 2 * kPi * k / d.spokes;
      const Vec3 along{0, std::cos(ang), std::sin(ang)};
      const Vec3 across{0, -std::sin(ang), std::cos(ang)};
      const float x0 = side * (w - dish), x1 = side * (w - dish + thick);
      const Vec3 outward{static_cast<float>(side), 0, 0};
      const Vec3 p0 = along * (0.7f * hub), p1 = along * (0.84f * rim);
      auto at = [&](const Vec3& p, float s, float x) {
        return p + across * (s * halfWidth) + Vec3(x, 0, 0);
      };
      m.AddQuad(at(p0, -1, x1), at(p1, -1, x1), at(p1, 1, x1), at(p0, 1, x1), outward);
      m.AddQuad(at(p0, -1, x0), at(p1, -1, x0), at(p1, -1, x1), at(p0, -1, x1), -across);
      m.AddQuad(at(p0, 1, x0), at(p1, 1, x0), at(p1, 1, x1), at(p0, 1, x1), across);
    }
  }
  // The tyre reads the top half of a picture and the rim the bottom half, so one material with
  // the `wheel` picture paints both in a single draw.
  for (size_t i = 0; i < m.vertices.size(); ++i) m.vertices[i].uv.y = i < rimStart ? 0.25f : 0.75f;
}

}  // namespace pl::vehicle_meshes
