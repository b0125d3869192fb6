/*
 * Bakes a subtree's meshes into one mesh in the batch object's local space, with geometry grouped
 * by how its material draws. Merge first gathers transformed vertices and indices into groups,
 * then checks the total against the 16-bit index limit, and only after that builds the mesh and
 * touches the renderers. A failed merge therefore leaves the renderers as they were. Group order
 * fixes both submesh order and material order, so the two lists line up on the target.
 */
#include "engine/render/StaticBatch.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace pl {

PL_COMPONENT(StaticBatch)

bool StaticBatch::SameLook(const Material& a, const Material& b) {
  return a.color == b.color && a.emissionColor == b.emissionColor && a.emission() == b.emission() &&
         a.blend == b.blend && a.textureScale == b.textureScale &&
         a.textureOffset == b.textureOffset && a.mainTextureName() == b.mainTextureName() &&
         // A built-in texture is known by its name (without painting it); a picture by itself.
         (!a.mainTextureName().empty() || a.mainTexturePtr() == b.mainTexturePtr());
}

void StaticBatch::Merge() {
  _merged = 0;
  MeshRenderer* target = GetComponent<MeshRenderer>();
  if (!target)
    throw std::runtime_error(gameObject().Path() +
                             ": StaticBatch needs a MeshRenderer on its own object to draw the "
                             "merged mesh (add one with \"mesh\": \"None\")");

  // Points at a material inside a source renderer, so the source material lists must stay
  // unchanged until the materials are copied out below.
  struct Group {
    const Material* material;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // into this group's vertices
  };
  std::vector<Group> groups;
  std::vector<MeshRenderer*> sources, merged;
  gameObject().GetComponentsInChildren(sources);
  bool shadow = false;
  // World to batch-local: the target's own transform is applied again when it draws, so vertices
  // must not be baked in world space.
  const Mat4 toLocal = transform().worldToLocalMatrix();
  for (MeshRenderer* r : sources) {
    if (!r->enabled()) continue;
    MeshPtr mesh = r->mesh();
    if (!mesh && r->shape.shape != MeshShape::None) mesh = MeshLibrary::Get(r->shape);
    if (!mesh || r->materials.empty() || r->materials.size() > mesh->submeshes.size()) continue;
    const Mat4 m = toLocal * r->transform().localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to their surfaces under non-uniform scale.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
      // Spare submeshes reuse the last material: with three submeshes and two materials, submesh 2
      // takes material 1.
      const Material& mat = r->materials[std::min(s, r->materials.size() - 1)];
      Group* g = nullptr;
      for (Group& existing : groups) {
        if (SameLook(*existing.material, mat)) g = &existing;
      }
      if (!g) g = &groups.emplace_back(Group{&mat, {}, {}});
      const Submesh& sub = mesh->submeshes[s];
      // Each source vertex used by this submesh once, in the order first met.
      std::vector<uint32_t> remap(mesh->vertices.size(), std::numeric_limits<uint32_t>::max());
      // Source vertices are shared within one submesh only; one used by two submeshes is copied
      // for each, even when both land in the same group.
      for (uint32_t k = 0; k < sub.indexCount; k += 3) {
        uint32_t tri[3];
        for (int c = 0; c < 3; ++c) {
          const uint16_t src = mesh->indices[sub.firstIndex + k + static_cast<uint32_t>(c)];
          if (remap[src] == std::numeric_limits<uint32_t>::max()) {
            const MeshVertex& v = mesh->vertices[src];
            remap[src] = static_cast<uint32_t>(g->vertices.size());
            g->vertices.push_back(
                {Vec3(m * Vec4(v.position, 1)), glm::normalize(normalMatrix * v.normal), v.uv});
          }
          tri[c] = remap[src];
        }
        // A negative determinant turns the winding round, so two corners are swapped to keep the
        // triangle facing outwards.
        if (mirrored) std::swap(tri[1], tri[2]);
        g->indices.insert(g->indices.end(), tri, tri + 3);
      }
    }
    // One casting source makes the whole merged mesh cast.
    shadow = shadow || r->castShadow;
    merged.push_back(r);
  }

  size_t total = 0;
  for (const Group& g : groups) total += g.vertices.size();
  if (total > std::numeric_limits<uint16_t>::max())
    throw std::runtime_error(gameObject().Path() + ": StaticBatch would merge " +
                             std::to_string(total) +
                             " vertices, more than one mesh holds (65535); split the model "
                             "into several batches");

  auto mesh = std::make_shared<Mesh>();
  std::vector<Material> materials;
  for (const Group& g : groups) {
    mesh->BeginSubmesh();
    const auto base = static_cast<uint32_t>(mesh->vertices.size());
    for (const MeshVertex& v : g.vertices) mesh->AddVertex(v.position, v.normal, v.uv);
    // Group indices start at zero, so they are shifted by the vertices already in the mesh: after
    // a first group of 24, index 3 becomes 27.
    for (size_t k = 0; k < g.indices.size(); k += 3)
      mesh->AddTriangle(static_cast<uint16_t>(base + g.indices[k]),
                        static_cast<uint16_t>(base + g.indices[k + 1]),
                        static_cast<uint16_t>(base + g.indices[k + 2]));
    materials.push_back(*g.material);
  }
  mesh->Finish();
  // The target may itself be a source, but it stays enabled because it draws the result.
  for (MeshRenderer* r : merged) {
    if (r != target) r->SetEnabled(false);
  }
  // Replaced only now, since groups may point into the target's old list.
  target->materials = std::move(materials);
  target->castShadow = shadow;
  target->SetMesh(std::move(mesh));
  _merged = static_cast<int>(merged.size());
}

}  // namespace pl
