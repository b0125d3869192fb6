#include "engine/render/FramePlan.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace pl {
namespace {

const Material& DefaultMaterial() {
  static const Material m;
  return m;
}

struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  bool Touches(const Vec3& lo, const Vec3& hi) const {
    for (const Vec4& p : planes) {
      const Vec3 v{p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z};
      if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
  }
};

// What counts as a flat surface for the draw order (metres): bounds at most this high and at
// least this wide.
constexpr float kFlatHeight = 0.3f;
constexpr float kFlatWidth = 3.0f;

bool IsBlended(BlendMode b) {
  return b != BlendMode::Opaque && b != BlendMode::Cutout;
}

bool IsUnder(const SceneObject* o, const SceneObject* anchor) {
  for (; o; o = o->parent())
    if (o == anchor) return true;
  return false;
}

}  // namespace

Color SkyGrid::Shade(const Vec3& dir, const Color& top, const Color& horizon) {
  float t = std::clamp(dir.y, 0.0f, 1.0f);
  t = t * (2 - t);
  const float dark = 1 - kBelowShade * std::clamp(-dir.y / kBelowFull, 0.0f, 1.0f);
  auto mix = [t, dark](float h, float z) { return (h + (z - h) * t) * dark; };
  return {mix(horizon.r, top.r), mix(horizon.g, top.g), mix(horizon.b, top.b), 1};
}

void FramePlan::PlanSky() {
  skyFirstRow = skyRowCount = 0;
  const Mat4 inverse = glm::inverse(viewProjection);
  // A little margin keeps rows whose ray the GPU works out a hair higher.
  constexpr float kSettled = -SkyGrid::kBelowFull - 0.01f;
  int first = SkyGrid::kRows, last = -1;
  bool previousLine = false;
  for (int y = 0; y <= SkyGrid::kRows; ++y) {
    bool line = false;
    for (int x = 0; x <= SkyGrid::kColumns && !line; ++x) {
      const Vec4 far = inverse * Vec4(-1.0f + 2.0f * x / SkyGrid::kColumns,
                                      -1.0f + 2.0f * y / SkyGrid::kRows, 1, 1);
      const Vec3 dir = glm::normalize(Vec3(far) / far.w - cameraPosition);
      line = dir.y > kSettled;
    }
    // Row y - 1 lies between vertex lines y - 1 and y.
    if (y > 0 && (line || previousLine)) {
      first = std::min(first, y - 1);
      last = y - 1;
    }
    previousLine = line;
  }
  if (last >= first) {
    skyFirstRow = first;
    skyRowCount = last - first + 1;
  }
}

void FramePlan::TrimSkyBehindGround() {
  // The quads: four-cornered opaque meshes (a plane's), convex, seen from their front.
  constexpr int kMaxQuads = 32;
  struct Quad {
    Vec3 corner[4];
    Vec3 normal;  // unit, wound with the corners
  };
  Quad quads[kMaxQuads];
  int quadCount = 0;
  for (const DrawItem& item : opaque) {
    if (quadCount == kMaxQuads) break;
    const Mesh& m = *item.mesh;
    if (!item.flat || item.material->blend != BlendMode::Opaque || m.vertices.size() != 4 ||
        m.indices.size() != 6)
      continue;
    Quad& q = quads[quadCount];
    for (int i = 0; i < 4; ++i) q.corner[i] = Vec3(item.model * Vec4(m.vertices[i].position, 1));
    const Vec3 n = glm::cross(q.corner[1] - q.corner[0], q.corner[2] - q.corner[0]);
    if (glm::length(n) < 1e-6f) continue;
    q.normal = glm::normalize(n);
    // The face's front is where its vertex normal points; the camera must be on that side.
    const Vec3 front = glm::transpose(glm::inverse(glm::mat3(item.model))) * m.vertices[0].normal;
    if (glm::dot(cameraPosition - q.corner[0], front) <= 0) continue;
    bool convex = true;
    for (int i = 0; i < 4 && convex; ++i) {
      const Vec3 e = q.corner[(i + 1) % 4] - q.corner[i];
      const Vec3 next = q.corner[(i + 2) % 4] - q.corner[(i + 1) % 4];
      convex = glm::dot(glm::cross(e, next), n) > 0;
    }
    if (convex) ++quadCount;
  }
  if (quadCount == 0) return;

  // Which quads each grid vertex's view ray meets inside (by a centimetre) between the near and
  // the far plane. A cell whose four corners lie on one quad lies on it all over (the quad's
  // picture on the screen is convex), so every pixel of the cell shows the ground.
  const Mat4 inverse = glm::inverse(viewProjection);
  // As the projection takes them (Camera::ProjectionMatrix).
  const float nearZ = std::max(camera->nearClipPlane, 0.001f);
  const float nearFraction = nearZ / std::max(camera->farClipPlane, nearZ + 0.01f);
  constexpr int kStride = SkyGrid::kColumns + 1;
  uint32_t on[(SkyGrid::kRows + 1) * kStride];
  const int top = skyFirstRow + skyRowCount;  // the vertex line above the band's top row
  for (int y = skyFirstRow; y <= top; ++y)
    for (int x = 0; x <= SkyGrid::kColumns; ++x) {
      const Vec4 far = inverse * Vec4(-1.0f + 2.0f * x / SkyGrid::kColumns,
                                      -1.0f + 2.0f * y / SkyGrid::kRows, 1, 1);
      const Vec3 ray = Vec3(far) / far.w - cameraPosition;  // camera to the far plane
      uint32_t mask = 0;
      for (int k = 0; k < quadCount; ++k) {
        const Quad& q = quads[k];
        const float along = glm::dot(ray, q.normal);
        if (std::abs(along) < 1e-9f) continue;
        const float t = glm::dot(q.corner[0] - cameraPosition, q.normal) / along;
        if (t <= nearFraction || t >= 0.999f) continue;
        const Vec3 hit = cameraPosition + ray * t;
        bool inside = true;
        for (int i = 0; i < 4 && inside; ++i) {
          const Vec3 e = q.corner[(i + 1) % 4] - q.corner[i];
          inside = glm::dot(glm::cross(e, hit - q.corner[i]), q.normal) >= 0.01f * glm::length(e);
        }
        if (inside) mask |= 1u << k;
      }
      on[y * kStride + x] = mask;
    }
  while (skyRowCount > 0) {
    const int y = skyFirstRow;
    bool hidden = true;
    for (int x = 0; x < SkyGrid::kColumns && hidden; ++x)
      hidden = (on[y * kStride + x] & on[y * kStride + x + 1] & on[(y + 1) * kStride + x] &
                on[(y + 1) * kStride + x + 1]) != 0;
    if (!hidden) break;
    ++skyFirstRow;
    --skyRowCount;
  }
}

void FramePlan::Build(const RenderWorld* world, float aspect) {
  camera = world ? world->ActiveCamera() : nullptr;
  environment = world ? world->environment() : RenderEnvironment{};
  opaque.clear();
  blended.clear();
  shadows.clear();
  shadowCasters.clear();
  particles.clear();
  shadowMap = false;
  _bounds.clear();
  culled = 0;
  triangles = 0;
  skyFirstRow = skyRowCount = 0;
  clearColor = Color::Black();
  if (!camera) return;

  view = camera->ViewMatrix();
  projection = camera->ProjectionMatrix(aspect);
  viewProjection = projection * view;
  cameraPosition = camera->transform().position();
  if (camera->clearFlags == CameraClear::Skybox) {
    clearColor = SkyGrid::Shade({0, -1, 0}, environment.skyTop, environment.skyHorizon);
    PlanSky();
  } else {
    clearColor = camera->backgroundColor;
  }
  const Vec3 forward = camera->transform().forward();
  const Frustum frustum(viewProjection);

  for (const MeshRenderer* r : world->renderers()) {
    const Mesh* mesh = r->mesh().get();
    if (!mesh || mesh->indices.empty()) continue;
    const Mat4 model = r->transform().localToWorldMatrix();
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
      const Vec3 c{(i & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                   (i & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                   (i & 4) ? mesh->boundsMax.z : mesh->boundsMin.z};
      const Vec3 w = Vec3(model * Vec4(c, 1));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    const Vec3 localCentre = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
    const float surfaceY = (model * Vec4(localCentre.x, mesh->surfaceY, localCentre.z, 1)).y;
    _bounds.push_back({lo, hi, surfaceY, r, model});
    if (!frustum.Touches(lo, hi)) {
      ++culled;
      continue;
    }
    const float depth = glm::dot((lo + hi) * 0.5f - cameraPosition, forward);
    const bool flat =
        hi.y - lo.y <= kFlatHeight && std::max(hi.x - lo.x, hi.z - lo.z) >= kFlatWidth;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const size_t subs = mesh->submeshes.size();
    const size_t mats = std::max<size_t>(1, r->materials.size());
    const size_t count = std::max(subs, mats);
    for (size_t i = 0; i < count; ++i) {
      const size_t s = std::min(i, subs - 1);
      if (mesh->submeshes[s].indexCount == 0) continue;
      const Material& m =
          r->materials.empty() ? DefaultMaterial() : r->materials[std::min(i, mats - 1)];
      DrawItem item;
      item.mesh = mesh;
      item.material = &m;
      item.submesh = static_cast<uint32_t>(s);
      item.order = static_cast<uint32_t>(i);
      item.rendererSequence = r->enableSequence();
      item.model = model;
      item.viewDepth = depth;
      item.mirrored = mirrored;
      item.flat = flat;
      item.top = hi.y;
      item.boundsMin = lo;
      item.boundsMax = hi;
      (IsBlended(m.blend) ? blended : opaque).push_back(item);
      triangles += static_cast<int>(mesh->submeshes[s].indexCount / 3);
    }
  }

  // Opaque front to back lets the depth test reject hidden pixels before they are shaded;
  // blended back to front so nearer glass lies over farther. The ground's centre is often
  // nearer than anything on it, which would shade its pixels under every road, car and house
  // first: flat surfaces go last, the highest (a road over the grass) first.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.flat != b.flat) return b.flat;
    if (a.flat && a.top != b.top) return a.top > b.top;
    if (a.viewDepth != b.viewDepth) return a.viewDepth < b.viewDepth;
    if (a.rendererSequence != b.rendererSequence) return a.rendererSequence < b.rendererSequence;
    return a.order < b.order;
  });
  std::sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.viewDepth != b.viewDepth) return a.viewDepth > b.viewDepth;
    if (a.rendererSequence != b.rendererSequence) return a.rendererSequence < b.rendererSequence;
    return a.order < b.order;
  });
  if (skyRowCount > 0) TrimSkyBehindGround();
  if (RenderSettings::quality.particles != ParticleQuality::Off)
    for (const ParticleEmitter* e : world->emitters())
      if (e->aliveCount() > 0) particles.push_back(e);
  if (RenderSettings::quality.shadows && environment.shadowStrength > 0)
    AddShadowCasters(_bounds, aspect);
  else
    AddShadows(_bounds);
}

void FramePlan::AddShadowCasters(const std::vector<Bounds>& bounds, float aspect) {
  // Casters outside the view still throw shadows into it from this far towards the sun.
  constexpr float kReach = 30;
  shadowMap = true;
  const Transform& t = camera->transform();
  const float nearZ = std::max(camera->nearClipPlane, 0.001f);
  const float farZ =
      std::min(std::max(environment.shadowDistance, nearZ + 0.1f), camera->farClipPlane);
  cascade = FitShadowCascade(
      ViewSlice(t.position(), t.rotation(), camera->fieldOfView, aspect, nearZ, farZ),
      environment.TowardsSun(), kReach, kShadowMapSize);
  // `castShadow` marks a group that casts as one: the caster's object and everything under
  // it (a building and its roof, a car's model), or, when the caster has no children of its
  // own, its parent's subtree (a parked car's body beside its cabin and wheels, a tree's trunk
  // beside its leaves).
  _casterGroups.clear();
  for (const Bounds& b : bounds) {
    if (!b.renderer->castShadow) continue;
    const SceneObject& self = b.renderer->gameObject();
    const SceneObject* anchor = self.children().empty() && self.parent() ? self.parent() : &self;
    if (std::find(_casterGroups.begin(), _casterGroups.end(), anchor) == _casterGroups.end())
      _casterGroups.push_back(anchor);
  }
  if (_casterGroups.empty()) return;
  for (const Bounds& b : bounds) {
    const SceneObject* o = &b.renderer->gameObject();
    bool caster = false;
    for (const SceneObject* anchor : _casterGroups) caster = caster || IsUnder(o, anchor);
    if (!caster || !cascade.Touches(b.min, b.max)) continue;
    const MeshRenderer* r = b.renderer;
    const Mesh* mesh = r->mesh().get();
    const size_t subs = mesh->submeshes.size();
    const size_t mats = std::max<size_t>(1, r->materials.size());
    for (size_t i = 0; i < std::max(subs, mats); ++i) {
      const size_t s = std::min(i, subs - 1);
      const Material& m =
          r->materials.empty() ? DefaultMaterial() : r->materials[std::min(i, mats - 1)];
      // Glass and glow layers let the sun through; a layer over a submesh adds nothing.
      if (mesh->submeshes[s].indexCount == 0 || IsBlended(m.blend) || i >= subs) continue;
      DrawItem item;
      item.mesh = mesh;
      item.material = &m;
      item.submesh = static_cast<uint32_t>(s);
      item.order = static_cast<uint32_t>(i);
      item.rendererSequence = r->enableSequence();
      item.model = b.model;
      shadowCasters.push_back(item);
    }
  }
}

void FramePlan::AddShadows(const std::vector<Bounds>& bounds) {
  if (environment.shadowStrength <= 0) return;
  const Frustum frustum(viewProjection);
  for (const Bounds& caster : bounds) {
    if (!caster.renderer->castShadow) continue;
    // The caster's own vehicle (its siblings: wheels, cabin) never receives its shadow.
    const SceneObject& self = caster.renderer->gameObject();
    const SceneObject* anchor = self.parent() ? self.parent() : &self;
    const Vec3 centre = (caster.min + caster.max) * 0.5f;
    const float bottom = caster.min.y;
    float ground = -std::numeric_limits<float>::max();
    for (const Bounds& o : bounds) {
      if (o.renderer->castShadow || IsUnder(&o.renderer->gameObject(), anchor)) continue;
      if (centre.x < o.min.x || centre.x > o.max.x || centre.z < o.min.z || centre.z > o.max.z)
        continue;
      if (o.surfaceY <= bottom + 0.25f) ground = std::max(ground, o.surfaceY);
    }
    if (ground == -std::numeric_limits<float>::max()) ground = bottom;
    const float lift = bottom - ground;
    if (lift > 3) continue;

    const Mesh& mesh = *caster.renderer->mesh();
    const Transform& t = caster.renderer->transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 extent = (mesh.boundsMax - mesh.boundsMin) * glm::abs(scale);
    Vec3 fwd = t.forward();
    fwd.y = 0;
    const float yaw = glm::length(fwd) > 1e-4f ? std::atan2(fwd.x, fwd.z) : 0.0f;
    // Soft edges need some room beyond the footprint.
    const Vec3 size{extent.x * 1.15f + 0.8f, 1, extent.z * 1.1f + 0.8f};
    // The blob leans away from the sun by about half the caster's height, as a real shadow.
    Vec3 away = -environment.TowardsSun();
    away.y = 0;
    const float height = caster.max.y - ground;
    const Vec3 lean = glm::length(away) > 1e-4f ? glm::normalize(away) * (height * 0.3f) : Vec3(0);
    const Vec3 pos{centre.x + lean.x, ground + 0.015f, centre.z + lean.z};
    const float r = std::max(size.x, size.z) * 0.5f;
    if (!frustum.Touches(pos - Vec3(r, 0.1f, r), pos + Vec3(r, 0.1f, r))) continue;
    Mat4 model = glm::translate(Mat4(1), pos);
    model = glm::rotate(model, yaw, Vec3(0, 1, 0));
    model = glm::scale(model, size);
    shadows.push_back({model, environment.shadowStrength * std::clamp(1 - lift / 3, 0.0f, 1.0f)});
  }
}

}  // namespace pl
