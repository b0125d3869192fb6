// Procedural meshes by description (shape plus sizes), built once and shared by every renderer
// that asks for the same description, so levels need no model files. MeshRenderer asks here
// when it wakes; nothing is built per frame.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

// Box: centred, `size` full extents. Panel: a box whose front face (facing -Z, towards a
// viewer looking along +Z) is submesh 1, the rest submesh 0 (signs, lamp housings).
// Plane: XZ at y 0 facing up, `size` x and z. Quad: XY facing -Z, `size` x and y.
// Cylinder, Cone: axis Y, centred, `radius` and `height`. Sphere: `radius`.
// RoadStraight, RoadCurve: start at the origin heading +Z; asphalt (submesh 0) `width` wide,
// kerbs (submesh 1) on both sides; a curve of centre-line `radius` turns right through `angle`
// degrees (negative: left).
// RoundedBox, Wheel, PaintedWheel: vehicle parts (engine/render/VehicleMeshes.h).
PL_ENUM(MeshShape, None, Box, Panel, Plane, Quad, Cylinder, Cone, Sphere, RoadStraight, RoadCurve,
        RoundedBox, Wheel, PaintedWheel)

struct MeshDesc {
  MeshShape shape = MeshShape::None;
  Vec3 size{1, 1, 1};        // metres: Box, Panel (x, y, z), Plane (x, z), Quad (x, y)
  float radius = 0.5f;       // metres: round shapes; road curve centre line
  float height = 1;          // metres: Cylinder, Cone
  int segments = 16;         // around round shapes; along a road curve
  float length = 10;         // metres: RoadStraight
  float width = 7;           // metres: asphalt of road pieces
  float angle = 90;          // degrees: RoadCurve, positive turns right
  float kerbWidth = 0.3f;    // metres; 0 leaves the road without kerbs
  float kerbHeight = 0.12f;  // metres above the asphalt
  float tile = 0;          // metres per texture repeat on Box, Panel, Plane, Quad; 0: once per face
  float bevel = 0.05f;     // metres: RoundedBox edge radius
  Vec2 topScale{1, 1};     // RoundedBox: top face x and z as shares of the bottom's
  float topShift = 0;      // metres along z: RoundedBox top face
  float rimRadius = 0.2f;  // metres: Wheel, to the rim's lip
  int spokes = 5;          // Wheel: bars on each face, 0 for a plain disc

  bool operator==(const MeshDesc&) const = default;
};

class MeshLibrary {
 public:
  // The shared mesh of `desc`; throws std::invalid_argument naming the bad size.
  static MeshPtr Get(const MeshDesc& desc);
  // Builds without caching (tests, code that wants a private copy).
  static std::unique_ptr<Mesh> Build(const MeshDesc& desc);
  static size_t cachedCount();

  // The asphalt surface of road pieces sits this high above the piece's origin, so a ground
  // plane at the origin's height never fights it for depth.
  static constexpr float kRoadLift = 0.02f;  // metres
};

}  // namespace pl
