#include "engine/render/MeshLibrary.h"

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/render/VehicleMeshes.h"

namespace pl {
namespace {

using math::kPi;

void Require(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(what);
}

Vec2 FaceUv(float w, float h, float tile) {
  if (tile <= 0) return {1, 1};
  return {w / tile, h / tile};
}

// Six faces, or five plus the front one in its own submesh.
void BuildBox(Mesh& m, const MeshDesc& d, bool frontSeparate) {
  const Vec3 h = d.size * 0.5f;
  m.solidBox = true;
  struct Face {
    Vec3 n, u, v;  // normal, right and up across the face as a viewer in front sees it
  };
  // Each face seen from outside: u to the viewer's right, v up.
  const Face faces[] = {
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back (+Z)
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right (+X)
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left (-X)
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (-Z)
  };
  m.BeginSubmesh();
  for (int i = 0; i < 6; ++i) {
    const Face& f = faces[i];
    if (i == 5 && frontSeparate) m.BeginSubmesh();
    const Vec3 c = f.n * h;
    const Vec3 du = f.u * h;
    const Vec3 dv = f.v * h;
    const float w = 2 * glm::length(du), ht = 2 * glm::length(dv);
    // uv v runs down the picture (top row first), so the top edge of the face gets v = 0.
    const Vec2 uvMax = FaceUv(w, ht, d.tile);
    m.AddQuad(c - du + dv, c + du + dv, c + du - dv, c - du - dv, f.n, {0, 0}, uvMax);
  }
}

void BuildPlane(Mesh& m, const MeshDesc& d) {
  const float x = d.size.x * 0.5f, z = d.size.z * 0.5f;
  const Vec2 uvMax = FaceUv(d.size.x, d.size.z, d.tile);
  // Seen from above with +Z up the picture: the far edge (+Z) is the picture's top row.
  m.AddQuad({-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z}, {0, 1, 0}, {0, 0}, uvMax);
}

void BuildQuad(Mesh& m, const MeshDesc& d) {
  const float x = d.size.x * 0.5f, y = d.size.y * 0.5f;
  const Vec2 uvMax = FaceUv(d.size.x, d.size.y, d.tile);
  m.AddQuad({-x, y, 0}, {x, y, 0}, {x, -y, 0}, {-x, -y, 0}, {0, 0, -1}, {0, 0}, uvMax);
}

void AddDisc(Mesh& m, float y, float r, int seg, bool up) {
  const Vec3 n{0, up ? 1.f : -1.f, 0};
  uint16_t centre = m.AddVertex({0, y, 0}, n, {0.5f, 0.5f});
  for (int i = 0; i <= seg; ++i) {
    const float a = 2 * kPi * i / seg;
    const float c = std::cos(a), s = std::sin(a);
    uint16_t v = m.AddVertex({r * c, y, r * s}, n, {0.5f + 0.5f * c, 0.5f - 0.5f * s});
    if (i == 0) continue;
    const uint16_t prev = static_cast<uint16_t>(v - 1);
    if (up)
      m.AddTriangle(centre, v, prev);
    else
      m.AddTriangle(centre, prev, v);
  }
}

// Side wall from radius r0 at y0 to r1 at y1 (a cone when r1 is 0).
void AddWall(Mesh& m, float y0, float r0, float y1, float r1, int seg) {
  const float slope = (r0 - r1) / (y1 - y0);
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i <= seg; ++i) {
    const float a = 2 * kPi * i / seg;
    const float c = std::cos(a), s = std::sin(a);
    const Vec3 n = glm::normalize(Vec3{c, slope, s});
    const float u = 1.0f - static_cast<float>(i) / seg;
    m.AddVertex({r0 * c, y0, r0 * s}, n, {u, 1});
    m.AddVertex({r1 * c, y1, r1 * s}, n, {u, 0});
  }
  for (int i = 0; i < seg; ++i) {
    const uint16_t b0 = static_cast<uint16_t>(base + 2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    if (r1 > 0) m.AddTriangle(b0, t0, t1);  // a cone's tip has no quad, only a triangle
    m.AddTriangle(b0, t1, b1);
  }
}

void BuildCylinder(Mesh& m, const MeshDesc& d, bool cone) {
  const float y0 = -d.height * 0.5f, y1 = d.height * 0.5f;
  AddWall(m, y0, d.radius, y1, cone ? 0.0f : d.radius, d.segments);
  if (!cone) AddDisc(m, y1, d.radius, d.segments, true);
  AddDisc(m, y0, d.radius, d.segments, false);
}

void BuildSphere(Mesh& m, const MeshDesc& d) {
  const int rings = std::max(3, d.segments / 2);
  const int seg = d.segments;
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * r / rings;  // 0 at the top
    for (int i = 0; i <= seg; ++i) {
      const float a = 2 * kPi * i / seg;
      const Vec3 n{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
      m.AddVertex(n * d.radius, n,
                  {1.0f - static_cast<float>(i) / seg, static_cast<float>(r) / rings});
    }
  }
  const int row = seg + 1;
  for (int r = 0; r < rings; ++r) {
    for (int i = 0; i < seg; ++i) {
      const uint16_t a = static_cast<uint16_t>(base + r * row + i);
      const uint16_t b = static_cast<uint16_t>(a + row);
      // Same turning sense as the wall: top row a, lower row b. At the poles one of the two
      // triangles has no area and is left out.
      if (r > 0) m.AddTriangle(b, a, static_cast<uint16_t>(a + 1));
      if (r < rings - 1)
        m.AddTriangle(b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1));
    }
  }
}

// A sample along a road's centre line.
struct RoadFrame {
  Vec3 centre;
  Vec3 right;
  float distance;  // metres along the centre line
};

void BuildRoad(Mesh& m, const MeshDesc& d, const std::vector<RoadFrame>& frames) {
  const float hw = d.width * 0.5f;
  const float y = MeshLibrary::kRoadLift;
  const Vec3 up{0, 1, 0};
  m.surfaceY = y;

  // Asphalt: u across 0 (left edge) to 1 (right edge); v along, one repeat per road width so
  // the markings keep their proportions.
  m.BeginSubmesh();
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    const RoadFrame& a = frames[i];
    const RoadFrame& b = frames[i + 1];
    const float va = -a.distance / d.width, vb = -b.distance / d.width;
    uint16_t al = m.AddVertex(a.centre - a.right * hw + up * y, up, {0, va});
    uint16_t ar = m.AddVertex(a.centre + a.right * hw + up * y, up, {1, va});
    uint16_t bl = m.AddVertex(b.centre - b.right * hw + up * y, up, {0, vb});
    uint16_t br = m.AddVertex(b.centre + b.right * hw + up * y, up, {1, vb});
    m.AddTriangle(al, bl, br);
    m.AddTriangle(al, br, ar);
  }
  if (d.kerbWidth <= 0) return;

  m.BeginSubmesh();
  const float top = y + d.kerbHeight;
  for (int side = -1; side <= 1; side += 2) {
    const float inner = hw, outer = hw + d.kerbWidth;
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
      const RoadFrame& a = frames[i];
      const RoadFrame& b = frames[i + 1];
      // u runs along the kerb, one red and white stripe pair per 2 m.
      const float ua = a.distance * 0.5f, ub = b.distance * 0.5f;
      const Vec3 ai = a.centre + a.right * (inner * side), ao = a.centre + a.right * (outer * side);
      const Vec3 bi = b.centre + b.right * (inner * side), bo = b.centre + b.right * (outer * side);
      const Vec3 up0{0, y, 0}, upT{0, top, 0};
      // Top, then the face towards the road and the face away from it.
      m.AddQuad(ai + upT, bi + upT, bo + upT, ao + upT, up, {ua, 0}, {ub, 1});
      const Vec3 inward = -a.right * static_cast<float>(side);
      m.AddQuad(ai + up0, bi + up0, bi + upT, ai + upT, inward, {ua, 0}, {ub, 0.25f});
      m.AddQuad(ao + up0, bo + up0, bo + upT, ao + upT, -inward, {ua, 0}, {ub, 0.25f});
    }
    // End faces, so a kerb never shows as a hollow shell.
    const RoadFrame& s = frames.front();
    const RoadFrame& e = frames.back();
    const Vec3 sBack = glm::normalize(glm::cross(s.right, up));  // -heading in a left-handed frame
    const Vec3 eFwd = -glm::normalize(glm::cross(e.right, up));
    auto endFace = [&](const RoadFrame& f, const Vec3& n) {
      const Vec3 i0 = f.centre + f.right * (inner * side), o0 = f.centre + f.right * (outer * side);
      m.AddQuad(i0 + Vec3{0, y, 0}, o0 + Vec3{0, y, 0}, o0 + Vec3{0, top, 0}, i0 + Vec3{0, top, 0},
                n, {0, 0}, {1, 0.1f});
    };
    endFace(s, sBack);
    endFace(e, eFwd);
  }
}

std::vector<RoadFrame> StraightFrames(const MeshDesc& d) {
  return {{{0, 0, 0}, {1, 0, 0}, 0}, {{0, 0, d.length}, {1, 0, 0}, d.length}};
}

std::vector<RoadFrame> CurveFrames(const MeshDesc& d) {
  const float sign = d.angle < 0 ? -1.0f : 1.0f;
  const float total = std::abs(d.angle) * math::kDeg2Rad;
  std::vector<RoadFrame> frames;
  for (int i = 0; i <= d.segments; ++i) {
    const float t = total * i / d.segments;
    const Vec3 centre{sign * d.radius * (1 - std::cos(t)), 0, d.radius * std::sin(t)};
    const Vec3 right{std::cos(t), 0, -sign * std::sin(t)};
    frames.push_back({centre, right, d.radius * t});
  }
  return frames;
}

void Validate(const MeshDesc& d) {
  switch (d.shape) {
    case MeshShape::None:
      break;
    case MeshShape::Box:
    case MeshShape::Panel:
      Require(d.size.x > 0 && d.size.y > 0 && d.size.z > 0, "size must be positive on every axis");
      break;
    case MeshShape::Plane:
      Require(d.size.x > 0 && d.size.z > 0, "size x and z must be positive");
      break;
    case MeshShape::Quad:
      Require(d.size.x > 0 && d.size.y > 0, "size x and y must be positive");
      break;
    case MeshShape::Cylinder:
    case MeshShape::Cone:
      Require(d.height > 0, "height must be positive");
      [[fallthrough]];
    case MeshShape::Sphere:
      Require(d.radius > 0, "radius must be positive");
      Require(d.segments >= 3 && d.segments <= 128, "segments must be 3 to 128");
      break;
    case MeshShape::RoadStraight:
      Require(d.length > 0, "length must be positive");
      Require(d.width > 0, "width must be positive");
      Require(d.kerbWidth >= 0 && d.kerbHeight >= 0, "kerb sizes must not be negative");
      break;
    case MeshShape::RoadCurve:
      Require(d.width > 0, "width must be positive");
      Require(d.radius > d.width * 0.5f + d.kerbWidth,
              "radius must be larger than half the width plus the kerb");
      Require(d.angle != 0 && std::abs(d.angle) <= 360, "angle must be non-zero, at most 360");
      Require(d.segments >= 1 && d.segments <= 128, "segments must be 1 to 128");
      Require(d.kerbWidth >= 0 && d.kerbHeight >= 0, "kerb sizes must not be negative");
      break;
    case MeshShape::RoundedBox:
      vehicle_meshes::ValidateRoundedBox(d);
      break;
    case MeshShape::Wheel:
    case MeshShape::PaintedWheel:
      vehicle_meshes::ValidateWheel(d);
      break;
  }
  Require(d.tile >= 0, "tile must not be negative");
}

struct Cache {
  std::mutex mutex;
  std::vector<std::pair<MeshDesc, MeshPtr>> entries;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::unique_ptr<Mesh> MeshLibrary::Build(const MeshDesc& d) {
  Validate(d);
  auto m = std::make_unique<Mesh>();
  switch (d.shape) {
    case MeshShape::None:
      break;
    case MeshShape::Box:
      BuildBox(*m, d, false);
      break;
    case MeshShape::Panel:
      BuildBox(*m, d, true);
      break;
    case MeshShape::Plane:
      BuildPlane(*m, d);
      break;
    case MeshShape::Quad:
      BuildQuad(*m, d);
      break;
    case MeshShape::Cylinder:
      BuildCylinder(*m, d, false);
      break;
    case MeshShape::Cone:
      BuildCylinder(*m, d, true);
      break;
    case MeshShape::Sphere:
      BuildSphere(*m, d);
      break;
    case MeshShape::RoadStraight:
      BuildRoad(*m, d, StraightFrames(d));
      break;
    case MeshShape::RoadCurve:
      BuildRoad(*m, d, CurveFrames(d));
      break;
    case MeshShape::RoundedBox:
      vehicle_meshes::BuildRoundedBox(*m, d);
      break;
    case MeshShape::Wheel:
    case MeshShape::PaintedWheel:
      vehicle_meshes::BuildWheel(*m, d, d.shape == MeshShape::PaintedWheel);
      break;
  }
  m->Finish();
  return m;
}

MeshPtr MeshLibrary::Get(const MeshDesc& desc) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  for (const auto& [d, mesh] : c.entries) {
    if (d == desc) return mesh;
  }
  MeshPtr mesh = Build(desc);
  c.entries.emplace_back(desc, mesh);
  return mesh;
}

size_t MeshLibrary::cachedCount() {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  return c.entries.size();
}

}  // namespace pl
