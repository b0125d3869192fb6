// Triangle geometry on the CPU: interleaved vertices, 16-bit indices split into submeshes (one
// material each) and local bounds. Procedural meshes are built once by MeshLibrary and shared;
// the GLES renderer uploads each mesh the first time it is drawn.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace pl {

struct MeshVertex {
  Vec3 position;  // metres, local space
  Vec3 normal;    // unit length
  Vec2 uv;
};

struct Submesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh() : _uid(NextUid()) {}
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<Submesh> submeshes;
  Vec3 boundsMin{0};  // metres, local space
  Vec3 boundsMax{0};
  // Local height of the top a shadow may fall on (the asphalt of a road piece rather than its
  // kerbs); Finish() takes the top of the bounds unless a builder set it.
  float surfaceY = std::numeric_limits<float>::quiet_NaN();
  // A closed box that fills its bounds (the library's boxes): from outside it hides all behind.
  bool solidBox = false;

  uint64_t uid() const { return _uid; }
  size_t triangleCount() const { return indices.size() / 3; }

  // Starts a new submesh at the current end of the index list.
  void BeginSubmesh();
  // Appends a vertex and returns its index.
  uint16_t AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv);
  // Triangle a, b, c facing along cross(b - a, c - a): every mesh is wound that way, and the
  // renderer maps it to the front face of its left-handed view.
  void AddTriangle(uint16_t a, uint16_t b, uint16_t c);
  // Quad a-b-c-d in order around its edge, facing `normal` (the winding is fixed up to match);
  // uv0 at a, uv1 at c.
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
               Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
  // Recomputes the bounds from the vertices and closes the last submesh.
  void Finish();

 private:
  static uint64_t NextUid() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  uint64_t _uid;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace pl
