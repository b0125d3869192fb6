// The vehicle shapes: the rounded box is one closed skin of the asked size with its rounding
// where it should be, the wheel is as large as its tyre with the rim set in, every triangle faces
// the way its normals say, and both stay cheap enough for a phone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/MeshLibrary.h"

namespace pl {
namespace {

MeshDesc RoundedBox(Vec3 size, float bevel, int segments = 8) {
  MeshDesc d;
  d.shape = MeshShape::RoundedBox;
  d.size = size;
  d.bevel = bevel;
  d.segments = segments;
  return d;
}

MeshDesc Wheel(float radius, float width, float rim, int spokes, int segments = 16) {
  MeshDesc d;
  d.shape = MeshShape::Wheel;
  d.radius = radius;
  d.height = width;
  d.rimRadius = rim;
  d.spokes = spokes;
  d.segments = segments;
  return d;
}

void ExpectFacesAgreeWithNormals(const Mesh& m) {
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 1e-9f) << "no triangle without area, " << i / 3;
    ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
  }
}

// Every edge, taken by where its ends are, belongs to exactly two triangles: no gap and no fold.
void ExpectClosed(const Mesh& m) {
  auto key = [&](uint16_t i) {
    const Vec3 p = glm::round(m.vertices[i].position * 1e4f);
    return std::make_tuple(p.x, p.y, p.z);
  };
  std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> edges;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      auto a = key(m.indices[i + e]), b = key(m.indices[i + (e + 1) % 3]);
      ++edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
    }
  }
  int open = 0;
  for (const auto& [edge, count] : edges) open += count != 2;
  EXPECT_EQ(open, 0);
}

TEST(VehicleMeshes, ARoundedBoxIsOneClosedSkinOfItsSize) {
  struct Case {
    const char* name;
    MeshDesc desc;
    Vec3 min, max;
  };
  MeshDesc cabin = RoundedBox({1.6f, 0.6f, 2.4f}, 0.1f);
  cabin.topScale = {0.8f, 0.5f};
  cabin.topShift = -0.4f;
  MeshDesc pillar = RoundedBox({0.1f, 0.5f, 0.1f}, 0.03f);
  pillar.topShift = -0.3f;
  const Case cases[] = {
      {"bevelled", RoundedBox({2, 1, 4}, 0.15f), {-1, -0.5f, -2}, {1, 0.5f, 2}},
      {"fully round edges",
       RoundedBox({1, 1, 1}, 0.5f, 16),
       {-0.5f, -0.5f, -0.5f},
       {0.5f, 0.5f, 0.5f}},
      {"sharp", RoundedBox({1, 2, 3}, 0), {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
      {"narrowed top moved back", cabin, {-0.8f, -0.3f, -1.2f}, {0.8f, 0.3f, 1.2f}},
      {"leaning past its foot", pillar, {-0.05f, -0.25f, -0.35f}, {0.05f, 0.25f, 0.05f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Mesh> m = MeshLibrary::Build(c.desc);
    EXPECT_EQ(m->submeshes.size(), 1u);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(m->boundsMin[a], c.min[a], 1e-3f) << "axis " << a;
      EXPECT_NEAR(m->boundsMax[a], c.max[a], 1e-3f) << "axis " << a;
    }
    ExpectFacesAgreeWithNormals(*m);
    ExpectClosed(*m);
  }
}

TEST(VehicleMeshes, TheRoundingSitsOnTheEdgesAndTheFacesStayFlat) {
  const float bevel = 0.2f;
  const std::unique_ptr<Mesh> m = MeshLibrary::Build(RoundedBox({2, 1, 4}, bevel, 12));
  const Vec3 half{1, 0.5f, 2};
  for (const MeshVertex& v : m->vertices) {
    // Each point lies on the skin: within `bevel` of the inner box, exactly.
    const Vec3 inner = glm::clamp(v.position, -(half - bevel), half - bevel);
    EXPECT_NEAR(glm::length(v.position - inner), bevel, 1e-4f);
    // A point in the middle of a face looks straight out of it.
    const Vec3 p = glm::abs(v.position);
    if (p.y > half.y - 1e-4f && p.x < half.x - bevel - 1e-3f && p.z < half.z - bevel - 1e-3f) {
      EXPECT_GT(v.normal.y, 0.999f);
    }
  }
  // The edge of the top face curves down: the topmost point over a corner is lower by the
  // rounding.
  float cornerTop = -1;
  for (const MeshVertex& v : m->vertices) {
    if (std::abs(v.position.x) > half.x - 1e-4f && std::abs(v.position.z) > half.z - bevel - 1e-4f)
      cornerTop = std::max(cornerTop, v.position.y);
  }
  EXPECT_NEAR(cornerTop, half.y - bevel, 1e-3f);
}

TEST(VehicleMeshes, AWheelIsAsLargeAsItsTyreWithTheRimSetIn) {
  for (int spokes : {0, 5}) {
    SCOPED_TRACE(spokes);
    const std::unique_ptr<Mesh> m = MeshLibrary::Build(Wheel(0.31f, 0.22f, 0.19f, spokes));
    ASSERT_EQ(m->submeshes.size(), 2u) << "tyre and rim";
    EXPECT_NEAR(m->boundsMax.x, 0.11f, 1e-4f);
    EXPECT_NEAR(m->boundsMin.x, -0.11f, 1e-4f);
    EXPECT_NEAR(m->boundsMax.y, 0.31f, 2e-3f);
    EXPECT_NEAR(m->boundsMin.z, -0.31f, 2e-3f);
    ExpectFacesAgreeWithNormals(*m);
    // The rim stays inside the tyre's radius and between its side walls.
    const Submesh& rim = m->submeshes[1];
    for (uint32_t i = rim.firstIndex; i < rim.firstIndex + rim.indexCount; ++i) {
      const Vec3& p = m->vertices[m->indices[i]].position;
      EXPECT_LE(std::hypot(p.y, p.z), 0.19f + 1e-4f);
      EXPECT_LE(std::abs(p.x), 0.11f + 1e-4f);
      // Inside the lip the face is set in from the tyre's side wall.
      if (std::hypot(p.y, p.z) < 0.15f) {
        EXPECT_LT(std::abs(p.x), 0.1f);
      }
    }
  }
  EXPECT_GT(MeshLibrary::Build(Wheel(0.31f, 0.22f, 0.19f, 5))->triangleCount(),
            MeshLibrary::Build(Wheel(0.31f, 0.22f, 0.19f, 0))->triangleCount())
      << "spokes add bars";
}

// The painted wheel is the same shape in one submesh: its tyre on the picture's rubber half and
// its rim on the metal half.
TEST(VehicleMeshes, APaintedWheelIsOneDrawWithTheRimOnItsOwnHalfOfThePicture) {
  MeshDesc painted = Wheel(0.31f, 0.22f, 0.19f, 5);
  painted.shape = MeshShape::PaintedWheel;
  const std::unique_ptr<Mesh> one = MeshLibrary::Build(painted);
  const std::unique_ptr<Mesh> two = MeshLibrary::Build(Wheel(0.31f, 0.22f, 0.19f, 5));
  ASSERT_EQ(one->submeshes.size(), 1u);
  EXPECT_EQ(one->indices, two->indices);
  const uint32_t rimFirst = two->submeshes[1].firstIndex;
  for (uint32_t i = 0; i < one->indices.size(); ++i) {
    const float v = one->vertices[one->indices[i]].uv.y;
    ASSERT_EQ(v, i < rimFirst ? 0.25f : 0.75f) << "index " << i;
  }
}

TEST(VehicleMeshes, ThePartsAreCheapEnoughForAPhone) {
  // A vehicle is about a dozen body parts and four wheels; a traffic lane holds several.
  EXPECT_LE(MeshLibrary::Build(RoundedBox({2, 1, 4}, 0.1f, 8))->triangleCount(), 150u);
  EXPECT_LE(MeshLibrary::Build(Wheel(0.5f, 0.3f, 0.3f, 6, 16))->triangleCount(), 550u);
}

TEST(VehicleMeshes, BadDescriptionsAreRefused) {
  MeshDesc tooRound = RoundedBox({1, 0.2f, 1}, 0.15f);
  MeshDesc noTop = RoundedBox({1, 1, 1}, 0.1f);
  noTop.topScale = {0, 1};
  MeshDesc wider = RoundedBox({1, 1, 2}, 0.1f);
  wider.topScale = {1.2f, 1};
  MeshDesc fewSegments = RoundedBox({1, 1, 1}, 0.1f, 2);
  MeshDesc rimTooLarge = Wheel(0.3f, 0.2f, 0.3f, 5);
  MeshDesc manySpokes = Wheel(0.3f, 0.2f, 0.2f, 13);
  for (const MeshDesc& d : {tooRound, noTop, wider, fewSegments, rimTooLarge, manySpokes})
    EXPECT_THROW(MeshLibrary::Build(d), std::invalid_argument);
}

}  // namespace
}  // namespace pl
