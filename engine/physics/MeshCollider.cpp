/*
 * Bakes the scaled vertices into a Bullet triangle mesh and wraps it in a static shape. A mesh
 * that fails a check yields no shape at all, never a partial one.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/log/Log.h"
#include "engine/physics/BulletBridge.h"

namespace pl {

PL_COMPONENT(MeshCollider)

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) {
  // The world has already dropped the previous shape, so the old triangles may go.
  _mesh.reset();
  if (_triangles.size() % 3 != 0) {
    Log::Error("MeshCollider on \"{}\": {} triangle indices is not a multiple of 3; no collision",
               gameObject().Path(), _triangles.size());
    return nullptr;
  }
  auto mesh = std::make_unique<btTriangleMesh>();
  const int count = static_cast<int>(_vertices.size());
  for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
    int a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
    // SetMesh stores indices unchecked, so they are tested here before they are used. With 4
    // vertices the valid ones are 0 to 3.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      Log::Error(
          "MeshCollider on \"{}\": triangle {} refers to a vertex outside 0..{}; no collision",
          gameObject().Path(), i / 3, count - 1);
      return nullptr;
    }
    mesh->addTriangle(physics::ToBt(_vertices[a] * scale), physics::ToBt(_vertices[b] * scale),
                      physics::ToBt(_vertices[c] * scale));
  }
  if (mesh->getNumTriangles() == 0) return nullptr;
  _mesh = std::move(mesh);
  // The shape reads its triangles through this pointer without owning them, so _mesh must stay
  // alive as long as the shape does.
  return std::make_unique<btBvhTriangleMeshShape>(_mesh.get(), true);
}

}  // namespace pl
