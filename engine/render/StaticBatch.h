// Draws the fixed parts of a model as one mesh per material: when its object wakes, it merges
// the meshes of the mesh renderers on its object and below it, placed as they are then, into
// the MeshRenderer on its own object (one submesh per distinct material) and switches the
// merged renderers off. A traffic car built from thirty boxes then costs two draw calls
// instead of thirty. Parts that move on their own (wheels) belong outside the batch's subtree.
// Renderers that draw extra layers (more materials than submeshes) are left as they are.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class Material;

class StaticBatch : public Component {
 public:
  static void Describe(Fields<StaticBatch>&) {}

  // Renderers merged by the last Merge (0 before it ran or when it failed).
  int mergedCount() const { return _merged; }

  // Merges now; runs on Awake. Throws naming the object when it has no MeshRenderer of its own
  // or the merged mesh would need more than 65535 vertices (nothing is changed then).
  void Merge();

  void Awake() override { Merge(); }

  // Two materials that draw alike (colour, texture, emission, blending, texture placement).
  static bool SameLook(const Material& a, const Material& b);

 private:
  int _merged = 0;
};

}  // namespace pl
