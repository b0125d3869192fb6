// The shapes vehicles are modelled from, built in code: a box with rounded edges (body shells,
// cabins, bumpers, lamps; its top may be narrowed and shifted for a raked windscreen) and a
// wheel (tyre with rounded shoulders over a dished rim with spokes). MeshLibrary builds them
// from a MeshDesc like every other procedural shape, once per description.
#pragma once

#include "engine/render/Mesh.h"

namespace pl {

struct MeshDesc;

namespace vehicle_meshes {

// RoundedBox: centred, `size` full extents, every edge rounded with radius `bevel` (at most half
// the smallest extent) in segments/4 steps per quarter turn. `topScale` narrows the top face
// (x and z shares of the bottom one) and `topShift` moves it along z (metres), so one shape makes
// a cabin with a sloping windscreen or a leaning pillar. One submesh, smooth normals.
void BuildRoundedBox(Mesh& m, const MeshDesc& d);

// Wheel: axle along x, centred; `radius` to the tread, `height` across the tyre, `rimRadius` to
// the rim's lip, `spokes` bars on each face (0: a plain disc), `segments` around. Both faces are
// alike, so one shape serves the left and right wheels. Submesh 0 the tyre, submesh 1 the rim.
// PaintedWheel (`oneSubmesh`): the same in one submesh, the tyre on v 0.25 and the rim on v 0.75
// of its uv, for the `wheel` picture: one draw for a wheel that cannot be batched (it spins).
void BuildWheel(Mesh& m, const MeshDesc& d, bool oneSubmesh);

// The checks of both shapes; throws std::invalid_argument naming the bad size.
void ValidateRoundedBox(const MeshDesc& d);
void ValidateWheel(const MeshDesc& d);

}  // namespace vehicle_meshes
}  // namespace pl
