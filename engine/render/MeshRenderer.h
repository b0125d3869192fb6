// Draws a mesh on its scene object with a list of material instances: submesh i uses material
// i (the last material when there are fewer), and materials beyond the submeshes draw the last
// submesh again on top, in order (a picture multiplied over a glow layer). The mesh is a
// procedural shape chosen in the scene file by `mesh` and its size fields, or one set from
// code. `castShadow` lays a soft blob shadow on the ground below it (vehicles).
#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class MeshRenderer : public Component {
 public:
  MeshDesc shape;  // scene fields: mesh, size, radius, height, segments, length, width, ...
  std::vector<Material> materials;
  bool castShadow = false;

  // This renderer's own instance i; throws std::out_of_range naming the object and the count.
  Material& material(size_t index);
  const Material& material(size_t index) const;
  size_t materialCount() const { return materials.size(); }

  // The mesh drawn: the procedural shape, resolved when the renderer wakes, or one set here.
  const MeshPtr& mesh() const { return _mesh; }
  void SetMesh(MeshPtr mesh) { _mesh = std::move(mesh); }
  // Rebuilds the mesh from `shape` (after changing it from code).
  void RefreshShape();

  static void Describe(Fields<MeshRenderer>& f);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  uint64_t enableSequence() const { return _enableSequence; }

 private:
  MeshPtr _mesh;
  uint64_t _enableSequence = 0;
};

}  // namespace pl
