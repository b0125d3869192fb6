#include "engine/render/FramePlan.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace pl {
namespace {

// From the eye to the far plane through vertex (x, y) of the sky's screen grid.
Vec3 GridRay(const Mat4& inverseViewProjection, const Vec3& eye, int x, int y) {
  const Vec4 far = inverseViewProjection * Vec4(SkyGrid::Point(x, y), 1, 1);
  return Vec3(far) / far.w - eye;
}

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
  // A little margin keeps rows whose ray the GPU works out a hair higher.
  constexpr float kSettled = -SkyGrid::kBelowFull - 0.01f;
  int first = SkyGrid::kRows, last = -1;
  bool previousLine = false;
  for (int y = 0; y <= SkyGrid::kRows; ++y) {
    bool line = false;
    for (int x = 0; x <= SkyGrid::kColumns && !line; ++x) {
      line = glm::normalize(GridRay(inverseViewProjection, cameraPosition, x, y)).y > kSettled;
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
  skyCells.fill((1u << SkyGrid::kColumns) - 1);
}

void FramePlan::HideSkyBehindScenery() {
  // What can hide the sky: opaque convex things wholly between the near and the far plane, as
  // seen from the camera. A ground quad (a plane's four corners, seen from its front) or a
  // solid box. The cone of view rays through a convex thing is convex, so a grid cell whose
  // four corner rays meet one of them is hidden by it all over.
  constexpr int kMaxHiders = 32;
  struct Hider {
    Mat4 toLocal;  // world to the mesh's space
    Vec3 eye;      // the camera there
    Vec3 lo, hi;   // its bounds there (a quad: its corners, in `corner`)
    Vec3 corner[4], normal;
    bool box;
    Vec2 screenLo, screenHi;  // its corners' extent in clip space, x and y
  };
  Hider hiders[kMaxHiders];
  int hiderCount = 0;
  const float nearZ = std::max(camera->nearClipPlane, 0.001f);  // as the projection takes them
  const float farZ = std::max(camera->farClipPlane, nearZ + 0.01f);
  const Vec3 forward = camera->transform().forward();
  const float bandLo = SkyGrid::Point(0, skyFirstRow).y;
  const float bandHi = SkyGrid::Point(0, skyFirstRow + skyRowCount).y;
  // The ground's quads first (they hide the most), then the boxes that reach the band.
  for (int pass = 0; pass < 2; ++pass)
    for (const DrawItem& item : opaque) {
      if (hiderCount == kMaxHiders) break;
      const Mesh& m = *item.mesh;
      if (item.material->blend != BlendMode::Opaque) continue;
      const bool quad = pass == 0 && item.flat && m.vertices.size() == 4 && m.indices.size() == 6;
      const bool box = pass == 1 && m.solidBox && m.submeshes.size() == 1;
      if (!quad && !box) continue;
      Hider& h = hiders[hiderCount];
      h.box = box;
      h.lo = m.boundsMin;
      h.hi = m.boundsMax;
      Vec3 points[8];
      int pointCount = 0;
      if (quad) {
        for (int i = 0; i < 4; ++i)
          points[pointCount++] = h.corner[i] = Vec3(item.model * Vec4(m.vertices[i].position, 1));
        const Vec3 n = glm::cross(h.corner[1] - h.corner[0], h.corner[2] - h.corner[0]);
        if (glm::length(n) < 1e-6f) continue;
        h.normal = glm::normalize(n);
        // The face's front is where its vertex normal points; the camera must be on that side.
        const Vec3 front =
            glm::transpose(glm::inverse(glm::mat3(item.model))) * m.vertices[0].normal;
        if (glm::dot(cameraPosition - h.corner[0], front) <= 0) continue;
        bool convex = true;
        for (int i = 0; i < 4 && convex; ++i) {
          const Vec3 e = h.corner[(i + 1) % 4] - h.corner[i];
          const Vec3 next = h.corner[(i + 2) % 4] - h.corner[(i + 1) % 4];
          convex = glm::dot(glm::cross(e, next), n) > 0;
        }
        if (!convex) continue;
      } else {
        if (std::abs(glm::determinant(glm::mat3(item.model))) < 1e-9f) continue;
        h.toLocal = glm::inverse(item.model);
        h.eye = Vec3(h.toLocal * Vec4(cameraPosition, 1));
        for (int i = 0; i < 8; ++i)
          points[pointCount++] =
              Vec3(item.model * Vec4((i & 1) ? h.hi.x : h.lo.x, (i & 2) ? h.hi.y : h.lo.y,
                                     (i & 4) ? h.hi.z : h.lo.z, 1));
      }
      // A box reaching behind the camera or beyond the far plane may not cover what its corners
      // enclose; a quad is checked ray by ray.
      bool inDepth = true;
      h.screenLo = Vec2(std::numeric_limits<float>::max());
      h.screenHi = Vec2(-std::numeric_limits<float>::max());
      for (int i = 0; i < pointCount; ++i) {
        const float depth = glm::dot(points[i] - cameraPosition, forward);
        inDepth = inDepth && depth > nearZ && depth < farZ * 0.999f;
        const Vec4 clip = viewProjection * Vec4(points[i], 1);
        const Vec2 ndc = clip.w > 1e-6f ? Vec2(clip) / clip.w : Vec2(0);
        h.screenLo = glm::min(h.screenLo, ndc);
        h.screenHi = glm::max(h.screenHi, ndc);
      }
      if (box && !inDepth) continue;
      if (quad && !inDepth) {  // the screen extent says nothing then
        h.screenLo = Vec2(-std::numeric_limits<float>::max());
        h.screenHi = Vec2(std::numeric_limits<float>::max());
      }
      if (h.screenHi.y < bandLo || h.screenLo.y > bandHi || h.screenHi.x < -1 || h.screenLo.x > 1)
        continue;
      ++hiderCount;
    }
  if (hiderCount == 0) return;

  // Which hiders each grid vertex's view ray meets: a quad inside by a centimetre, between the
  // near and the far plane; a box anywhere (it lies wholly in that depth range).
  const float nearFraction = nearZ / farZ;
  constexpr int kStride = SkyGrid::kColumns + 1;
  uint32_t on[(SkyGrid::kRows + 1) * kStride] = {};
  const int topLine = skyFirstRow + skyRowCount;
  for (int y = skyFirstRow; y <= topLine; ++y)
    for (int x = 0; x <= SkyGrid::kColumns; ++x) {
      const Vec2 ndc = SkyGrid::Point(x, y);
      const Vec3 ray =
          GridRay(inverseViewProjection, cameraPosition, x, y);  // camera to the far plane
      uint32_t mask = 0;
      for (int k = 0; k < hiderCount; ++k) {
        const Hider& h = hiders[k];
        if (ndc.x < h.screenLo.x || ndc.x > h.screenHi.x || ndc.y < h.screenLo.y ||
            ndc.y > h.screenHi.y)
          continue;
        bool hit = false;
        if (h.box) {
          // The slab test in the box's own space.
          const Vec3& o = h.eye;
          const Vec3 d = Vec3(h.toLocal * Vec4(ray, 0));
          float t0 = 0, t1 = 1;
          for (int a = 0; a < 3 && t0 <= t1; ++a) {
            if (std::abs(d[a]) < 1e-12f) {
              if (o[a] < h.lo[a] + 0.01f || o[a] > h.hi[a] - 0.01f) t0 = 2;
              continue;
            }
            // A centimetre inside its faces, so the pixels along its outline count as shown.
            float ta = (h.lo[a] + 0.01f - o[a]) / d[a], tb = (h.hi[a] - 0.01f - o[a]) / d[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
          }
          hit = t0 <= t1;
        } else {
          const float along = glm::dot(ray, h.normal);
          if (std::abs(along) < 1e-9f) continue;
          const float t = glm::dot(h.corner[0] - cameraPosition, h.normal) / along;
          if (t <= nearFraction || t >= 0.999f) continue;
          const Vec3 point = cameraPosition + ray * t;
          hit = true;
          for (int i = 0; i < 4 && hit; ++i) {
            const Vec3 e = h.corner[(i + 1) % 4] - h.corner[i];
            hit = glm::dot(glm::cross(e, point - h.corner[i]), h.normal) >= 0.01f * glm::length(e);
          }
        }
        if (hit) mask |= 1u << k;
      }
      on[y * kStride + x] = mask;
    }
  auto hidden = [&on](int x, int y) {
    return (on[y * kStride + x] & on[y * kStride + x + 1] & on[(y + 1) * kStride + x] &
            on[(y + 1) * kStride + x + 1]) != 0;
  };
  for (int y = skyFirstRow; y < topLine; ++y)
    for (int x = 0; x < SkyGrid::kColumns; ++x)
      if (hidden(x, y)) skyCells[y] &= static_cast<uint8_t>(~(1u << x));
  while (skyRowCount > 0 && skyCells[skyFirstRow] == 0) {
    ++skyFirstRow;
    --skyRowCount;
  }
  while (skyRowCount > 0 && skyCells[skyFirstRow + skyRowCount - 1] == 0) --skyRowCount;
}

void FramePlan::PlanSkyRuns() {
  // Cells that follow one another in the grid's index list (row by row from the bottom left)
  // are one run: whole rows together, and a row's last cells with the next row's first.
  skyRunCount = 0;
  for (int y = skyFirstRow; y < skyFirstRow + skyRowCount; ++y)
    for (int x = 0; x < SkyGrid::kColumns; ++x) {
      if (!(skyCells[y] & (1u << x))) continue;
      const int cell = y * SkyGrid::kColumns + x;
      SkyRun* last = skyRunCount > 0 ? &skyRuns[skyRunCount - 1] : nullptr;
      if (last && last->firstCell + last->cellCount == cell)
        ++last->cellCount;
      else
        skyRuns[skyRunCount++] = {cell, 1};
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
  skyFirstRow = skyRowCount = skyRunCount = 0;
  clearColor = Color::Black();
  if (!camera) return;

  view = camera->ViewMatrix();
  projection = camera->ProjectionMatrix(aspect);
  viewProjection = projection * view;
  inverseViewProjection = glm::inverse(viewProjection);
  cameraPosition = camera->transform().position();
  if (camera->clearFlags == CameraClear::Skybox) {
    clearColor = SkyGrid::Shade({0, -1, 0}, environment.skyTop, environment.skyHorizon);
    PlanSky();
  } else {
    clearColor = camera->backgroundColor;
  }
  const Vec3 forward = camera->transform().forward();
  const Frustum frustum(viewProjection);

  // The most items any view of these renderers can make: the lists are kept that large, so a
  // view that sees more than the ones before it allocates nothing.
  size_t mostItems = 0;
  for (const MeshRenderer* r : world->renderers()) {
    const Mesh* mesh = r->mesh().get();
    if (!mesh || mesh->indices.empty()) continue;
    mostItems += std::max(mesh->submeshes.size(), std::max<size_t>(1, r->materials.size()));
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
  opaque.reserve(mostItems);
  blended.reserve(mostItems);
  shadowCasters.reserve(mostItems);
  if (skyRowCount > 0) HideSkyBehindScenery();
  PlanSkyRuns();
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
