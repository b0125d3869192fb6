/*
 * Collects triangles into one vertex list and one index list, with submeshes marking consecutive
 * runs of indices. AddQuad works through AddVertex and AddTriangle, and the first triangle opens a
 * submesh if none exists. A submesh's count stays 0 until the next BeginSubmesh or Finish closes
 * it, so Finish comes after all geometry.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pl {

void Mesh::BeginSubmesh() {
  if (!submeshes.empty()) {
    Submesh& last = submeshes.back();
    last.indexCount = static_cast<uint32_t>(indices.size()) - last.firstIndex;
  }
  submeshes.push_back({static_cast<uint32_t>(indices.size()), 0});
}

uint16_t Mesh::AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
  // The 65535th vertex gets index 65534 and the next call throws, so index 65535 is never handed
  // out.
  if (vertices.size() >= std::numeric_limits<uint16_t>::max())
    throw std::length_error("mesh has more than 65535 vertices");
  vertices.push_back({p, n, uv});
  return static_cast<uint16_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(uint16_t a, uint16_t b, uint16_t c) {
  if (submeshes.empty()) BeginSubmesh();
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

void Mesh::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                   Vec2 uv0, Vec2 uv1) {
  // Keep the winding consistent with the wanted facing whatever order the caller listed.
  const Vec3 n = glm::cross(b - a, c - a);
  // When negative, both triangles swap their last two corners; vertices and uvs stay the same.
  const bool flip = glm::dot(n, normal) < 0;
  uint16_t ia = AddVertex(a, normal, {uv0.x, uv0.y});
  uint16_t ib = AddVertex(b, normal, {uv1.x, uv0.y});
  uint16_t ic = AddVertex(c, normal, {uv1.x, uv1.y});
  uint16_t id = AddVertex(d, normal, {uv0.x, uv1.y});
  if (flip) {
    AddTriangle(ia, ic, ib);
    AddTriangle(ia, id, ic);
  } else {
    AddTriangle(ia, ib, ic);
    AddTriangle(ia, ic, id);
  }
}

void Mesh::Finish() {
  if (submeshes.empty()) BeginSubmesh();
  Submesh& last = submeshes.back();
  last.indexCount = static_cast<uint32_t>(indices.size()) - last.firstIndex;
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0);
    surfaceY = 0;
    return;
  }
  boundsMin = boundsMax = vertices[0].position;
  for (const MeshVertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
  // NaN marks a height no builder has set, and only isnan can detect it, as NaN never compares
  // equal.
  if (std::isnan(surfaceY)) surfaceY = boundsMax.y;
}

}  // namespace pl
