/*
 * Ties a scene object's mesh fields to the shared mesh cache and to the scene's RenderWorld.
 * Describe fills `shape` from JSON, Awake resolves it to a mesh through MeshLibrary, and enabling
 * or disabling adds the renderer to that RenderWorld or removes it. The field readers check each
 * value by itself; rules that depend on the chosen shape are enforced by MeshLibrary when the mesh
 * is resolved.
 */
#include "engine/render/MeshRenderer.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/RenderWorld.h"

namespace pl {

PL_COMPONENT(MeshRenderer)

Material& MeshRenderer::material(size_t index) {
  // Goes through the const overload so that the range check and its message exist once.
  return const_cast<Material&>(static_cast<const MeshRenderer&>(*this).material(index));
}

const Material& MeshRenderer::material(size_t index) const {
  if (index >= materials.size())
    throw std::out_of_range(gameObject().Path() + ": MeshRenderer has " +
                            std::to_string(materials.size()) + " material(s), asked for " +
                            std::to_string(index));
  return materials[index];
}

void MeshRenderer::RefreshShape() {
  // If Get rejects the sizes it throws before the assignment, so the previous mesh stays in place.
  _mesh = shape.shape == MeshShape::None ? nullptr : MeshLibrary::Get(shape);
}

void MeshRenderer::Awake() {
  // A mesh given to SetMesh before waking wins over `shape`.
  if (!_mesh) RefreshShape();
}

void MeshRenderer::OnEnable() {
  RenderWorld& w = scene().System<RenderWorld>();
  // Taken anew on each enable, and stored before Add so the renderer is registered with its
  // current number.
  _enableSequence = w.NextSequence();
  w.Add(*this);
}

void MeshRenderer::OnDisable() {
  // Looks the system up without requiring it: with no RenderWorld there is nothing to leave.
  if (RenderWorld* w = scene().FindSystem<RenderWorld>()) w->Remove(*this);
}

namespace {

template <typename M>
void Positive(const Json& j, M& out, LoadContext& ctx) {
  FieldCodec<M>::Read(j, out, ctx);
  // Written as a negated test so that NaN is refused too; `out <= 0` would let it through.
  if (!(out > 0)) throw FieldError("expects a number above 0, got " + DescribeJson(j));
}

}  // namespace

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  f.Custom("mesh", [](MeshRenderer& r, const Json& j, LoadContext& ctx) {
    FieldCodec<MeshShape>::Read(j, r.shape.shape, ctx);
  });
  f.Custom("size", [](MeshRenderer& r, const Json& j, LoadContext& ctx) {
    FieldCodec<Vec3>::Read(j, r.shape.size, ctx);
    // Zero passes because a shape may not use every axis: a Plane of 10, 0, 10 is valid.
    // MeshLibrary demands positive values on the axes the shape does use.
    if (r.shape.size.x < 0 || r.shape.size.y < 0 || r.shape.size.z < 0)
      throw FieldError("expects sizes of 0 or more, got " + DescribeJson(j));
  });
  f.Custom("radius",
           [](MeshRenderer& r, const Json& j, LoadContext& c) { Positive(j, r.shape.radius, c); });
  f.Custom("height",
           [](MeshRenderer& r, const Json& j, LoadContext& c) { Positive(j, r.shape.height, c); });
  f.Custom("length",
           [](MeshRenderer& r, const Json& j, LoadContext& c) { Positive(j, r.shape.length, c); });
  f.Custom("width",
           [](MeshRenderer& r, const Json& j, LoadContext& c) { Positive(j, r.shape.width, c); });
  f.Custom("segments", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<int>::Read(j, r.shape.segments, c);
    // The widest range any shape takes. A road curve may have 1 segment, but a Cylinder with 2
    // passes here and is refused by MeshLibrary, which wants at least 3.
    if (r.shape.segments < 1 || r.shape.segments > 128)
      throw FieldError("expects a whole number from 1 to 128, got " + DescribeJson(j));
  });
  f.Custom("angle", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<float>::Read(j, r.shape.angle, c);
    // At 0 degrees all samples of a road curve would fall on one point.
    if (r.shape.angle == 0 || std::abs(r.shape.angle) > 360)
      throw FieldError("expects degrees from -360 to 360 other than 0, got " + DescribeJson(j));
  });
  f.Custom("kerbWidth", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<float>::Read(j, r.shape.kerbWidth, c);
    if (r.shape.kerbWidth < 0) throw FieldError("expects 0 or more, got " + DescribeJson(j));
  });
  f.Custom("kerbHeight", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<float>::Read(j, r.shape.kerbHeight, c);
    if (r.shape.kerbHeight < 0) throw FieldError("expects 0 or more, got " + DescribeJson(j));
  });
  f.Custom("tile", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<float>::Read(j, r.shape.tile, c);
    if (r.shape.tile < 0) throw FieldError("expects 0 or more, got " + DescribeJson(j));
  });
  f.Custom("bevel", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<float>::Read(j, r.shape.bevel, c);
    if (r.shape.bevel < 0) throw FieldError("expects 0 or more, got " + DescribeJson(j));
  });
  f.Custom("topScale", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<Vec2>::Read(j, r.shape.topScale, c);
    if (!(r.shape.topScale.x > 0 && r.shape.topScale.x <= 1 && r.shape.topScale.y > 0 &&
          r.shape.topScale.y <= 1))
      throw FieldError("expects two shares above 0 and at most 1, got " + DescribeJson(j));
  });
  f.Custom("topShift", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<float>::Read(j, r.shape.topShift, c);
  });
  f.Custom("rimRadius", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    Positive(j, r.shape.rimRadius, c);
  });
  f.Custom("spokes", [](MeshRenderer& r, const Json& j, LoadContext& c) {
    FieldCodec<int>::Read(j, r.shape.spokes, c);
    if (r.shape.spokes < 0 || r.shape.spokes > 12)
      throw FieldError("expects a whole number from 0 to 12, got " + DescribeJson(j));
  });
  f.Field("materials", &MeshRenderer::materials);
  f.Field("castShadow", &MeshRenderer::castShadow);
}

}  // namespace pl
