// A static triangle-mesh collider for road pieces and level geometry. The mesh comes from the
// scene file (`vertices`, `triangles` as index triples) or from code (SetMesh, e.g. a procedural
// road piece). It never moves with a dynamic rigidbody: on one it is left out with an error.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

class btTriangleMesh;

namespace pl {

class MeshCollider : public Collider {
 public:
  ~MeshCollider() override;

  // Vertices in the object's local space (m); triangles are index triples into them.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
  const std::vector<Vec3>& vertices() const { return _vertices; }
  const std::vector<int>& triangles() const { return _triangles; }

  static void Describe(Fields<MeshCollider>& f) {
    DescribeCollider(f);
    f.Field("vertices", &MeshCollider::_vertices);
    f.Custom("triangles", [](MeshCollider& c, const Json& j, LoadContext& ctx) {
      FieldCodec<std::vector<int>>::Read(j, c._triangles, ctx);
      if (c._triangles.size() % 3 != 0)
        throw FieldError("expects index triples (a multiple of 3 numbers), got " +
                         std::to_string(c._triangles.size()) + " numbers");
      for (int i : c._triangles) {
        if (i < 0) throw FieldError("expects indices of 0 or more, got " + std::to_string(i));
      }
    });
  }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;
  bool CanMove() const override { return false; }

 private:
  std::vector<Vec3> _vertices;
  std::vector<int> _triangles;
  std::unique_ptr<btTriangleMesh> _mesh;  // the triangles the current shape points into
};

}  // namespace pl
