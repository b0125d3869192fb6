// Procedural shapes: every triangle faces the way its normals say (or it would be culled), the
// sizes come out as asked, road pieces end where the next one must start, and equal
// descriptions share one mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshLibrary.h"

namespace pl {
namespace {

// Sets only the shape and leaves the other fields at the MeshDesc defaults, so a test that doesn't
// set width or kerbWidth depends on those defaults.
MeshDesc Shape(MeshShape s) {
  MeshDesc d;
  d.shape = s;
  return d;
}

// One row of the table: a description to build, the submesh count it must produce and the corners
// of its expected bounding box.
struct ShapeCase {
  const char* name;
  MeshDesc desc;
  size_t submeshes;
  Vec3 min, max;
};

std::vector<ShapeCase> Cases() {
  std::vector<ShapeCase> c;
  MeshDesc box = Shape(MeshShape::Box);
  box.size = {2, 1, 4};
  // The box is centred on the origin, so a size of 2, 1, 4 spans half of each to either side.
  c.push_back({"box", box, 1, {-1, -0.5f, -2}, {1, 0.5f, 2}});
  MeshDesc panel = box;
  // Same size and bounds as the box; only the submesh count differs.
  panel.shape = MeshShape::Panel;
  c.push_back({"panel", panel, 2, {-1, -0.5f, -2}, {1, 0.5f, 2}});
  MeshDesc plane = Shape(MeshShape::Plane);
  // The plane lies flat at y = 0, so the 1 given for y does not show in the expected bounds.
  plane.size = {10, 1, 6};
  c.push_back({"plane", plane, 1, {-5, 0, -3}, {5, 0, 3}});
  MeshDesc quad = Shape(MeshShape::Quad);
  quad.size = {2, 3, 1};
  c.push_back({"quad", quad, 1, {-1, -1.5f, 0}, {1, 1.5f, 0}});
  MeshDesc cyl = Shape(MeshShape::Cylinder);
  cyl.radius = 0.5f;
  cyl.height = 2;
  c.push_back({"cylinder", cyl, 1, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}});
  MeshDesc cone = cyl;
  cone.shape = MeshShape::Cone;
  c.push_back({"cone", cone, 1, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}});
  MeshDesc sphere = Shape(MeshShape::Sphere);
  sphere.radius = 2;
  c.push_back({"sphere", sphere, 1, {-2, -2, -2}, {2, 2, 2}});
  MeshDesc road = Shape(MeshShape::RoadStraight);
  road.length = 30;
  road.width = 7;
  // Half of the 7 wide road plus one kerb, since the kerbs lie outside the asphalt. Unlike the
  // box, a road starts at z = 0 and runs towards +z instead of being centred.
  const float outer = 3.5f + road.kerbWidth;
  const float top = MeshLibrary::kRoadLift + road.kerbHeight;
  c.push_back({"straight road", road, 2, {-outer, MeshLibrary::kRoadLift, 0}, {outer, top, 30}});
  MeshDesc bare = road;
  // Without kerbs their submesh disappears and the bounds shrink to flat asphalt at kRoadLift.
  bare.kerbWidth = 0;
  c.push_back({"road without kerbs",
               bare,
               1,
               {-3.5f, MeshLibrary::kRoadLift, 0},
               {3.5f, MeshLibrary::kRoadLift, 30}});
  // Width stays at its default while outer was worked out from 7, so the expected bounds need that
  // default to be 7. The right curve turns about (20, 0): its outer edge starts at x = -outer and
  // reaches z = 20 + outer, and its end lies at x = 20. A negative angle mirrors this in x.
  MeshDesc curve = Shape(MeshShape::RoadCurve);
  curve.radius = 20;
  curve.angle = 90;
  c.push_back(
      {"right curve", curve, 2, {-outer, MeshLibrary::kRoadLift, 0}, {20, top, 20 + outer}});
  curve.angle = -90;
  c.push_back({"left curve", curve, 2, {-20, MeshLibrary::kRoadLift, 0}, {outer, top, 20 + outer}});
  return c;
}

TEST(MeshLibrary, ShapesFaceOutwardsAndHaveTheAskedSize) {
  for (const ShapeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Mesh> m = MeshLibrary::Build(c.desc);
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->submeshes.size(), c.submeshes);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(m->boundsMin[a], c.min[a], 1e-3f) << "axis " << a;
      EXPECT_NEAR(m->boundsMax[a], c.max[a], 1e-3f) << "axis " << a;
    }
    // The submesh index counts must add up to the whole index list, so no triangles are left
    // undrawn or counted twice overall.
    uint32_t covered = 0;
    for (const Submesh& s : m->submeshes) covered += s.indexCount;
    EXPECT_EQ(covered, m->indices.size());
    // The winding's normal agrees with the vertex normals: nothing is culled from outside.
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const MeshVertex& a = m->vertices[m->indices[i]];
      const MeshVertex& b = m->vertices[m->indices[i + 1]];
      const MeshVertex& v = m->vertices[m->indices[i + 2]];
      const Vec3 face = glm::cross(b.position - a.position, v.position - a.position);
      // A triangle with no area has no direction, and its zero dot product would fail the strict
      // check below.
      if (glm::length(face) < 1e-9f) continue;  // the pole of a sphere or cone
      // The sum is not normalised because only the sign of the dot product matters.
      const Vec3 n = a.normal + b.normal + v.normal;
      ASSERT_GT(glm::dot(face, n), 0) << "triangle " << i / 3;
    }
  }
}

TEST(MeshLibrary, ACurveEndsOnItsCircleTurnedByItsAngle) {
  MeshDesc d = Shape(MeshShape::RoadCurve);
  d.radius = 15;
  d.angle = 90;
  // With no kerbs, the last two vertices belong to the asphalt's far edge, which the lookup below
  // relies on.
  d.kerbWidth = 0;
  const std::unique_ptr<Mesh> m = MeshLibrary::Build(d);
  // The last asphalt quad's far edge: a line across the road through (15, y, 15), along x = 15.
  const MeshVertex& left = m->vertices[m->vertices.size() - 2];
  const MeshVertex& right = m->vertices[m->vertices.size() - 1];
  const Vec3 mid = (left.position + right.position) * 0.5f;
  EXPECT_NEAR(mid.x, 15, 1e-3f);
  EXPECT_NEAR(mid.z, 15, 1e-3f);
  // Equal x on both sides means the edge runs along z, so the road now heads along x, a quarter
  // turn from its start.
  EXPECT_NEAR(left.position.x, right.position.x, 1e-3f);
  EXPECT_NEAR(std::abs(left.position.z - right.position.z), d.width, 1e-3f);
}

TEST(MeshLibrary, EqualDescriptionsShareOneMeshAndBadOnesAreRefused) {
  MeshDesc a = Shape(MeshShape::Cylinder);
  a.radius = 0.37f;
  MeshDesc b = a;
  EXPECT_EQ(MeshLibrary::Get(a).get(), MeshLibrary::Get(b).get());
  b.height = 3;
  EXPECT_NE(MeshLibrary::Get(a).get(), MeshLibrary::Get(b).get());

  MeshDesc tight = Shape(MeshShape::RoadCurve);
  // On a 7 wide road the inner edge would lie at 3 - 3.5 = -0.5, past the centre of the turn.
  tight.radius = 3;  // inside half the road
  EXPECT_THROW(MeshLibrary::Build(tight), std::invalid_argument);
  MeshDesc flat = Shape(MeshShape::Box);
  flat.size = {1, 0, 1};
  EXPECT_THROW(MeshLibrary::Build(flat), std::invalid_argument);
}

}  // namespace
}  // namespace pl
