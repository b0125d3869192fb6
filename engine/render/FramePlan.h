// The draws of one frame, worked out the same way for the GLES and the null renderer: the
// drawing camera and its matrices, the visible mesh renderers split into opaque draws (front to
// back) and blended draws (back to front), and the blob shadows. Its lists are reused from
// frame to frame, so building a plan allocates nothing once a scene runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShadowCascade.h"

namespace pl {

class RenderWorld;
class Camera;
class MeshRenderer;
class ParticleEmitter;
class SceneObject;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t submesh = 0;
  uint32_t order = 0;  // position in its renderer: later materials draw after earlier ones
  uint64_t rendererSequence = 0;
  Mat4 model{1};
  float viewDepth = 0;    // metres along the camera's forward
  bool mirrored = false;  // the model matrix flips handedness
  // Ground-like: low and wide (grass, roads, car parks). Such surfaces hide nothing standing on
  // them, so they draw after everything else that is opaque, the highest first.
  bool flat = false;
  float top = 0;                    // metres: the top of its bounds
  Vec3 boundsMin{0}, boundsMax{0};  // its bounds in the world
};

struct ShadowItem {
  Mat4 model{1};  // a unit quad in XZ placed, sized and turned under its caster
  float opacity = 0;
};

// The sky is a grid over the screen coloured per vertex. Below the horizon its colour settles
// into one shade (the horizon darkened a little), which the frame is cleared to, so only the
// band of grid rows that still shows a gradient is drawn: on a level view that is the top third
// of the screen, where the rest would only be depth-tested against the ground and rejected.
// Cells that opaque ground planes and solid boxes wholly hide are left out too.
struct SkyGrid {
  static constexpr int kColumns = 8;
  static constexpr int kRows = 16;  // row 0 is the bottom of the screen
  // Darkening below the horizon: full at a view ray this far below level (its y, unit ray).
  static constexpr float kBelowFull = 0.25f;
  static constexpr float kBelowShade = 0.08f;

  // Vertex (x, y) of the grid in clip space, counted from the bottom left of the screen.
  static Vec2 Point(int x, int y) {
    return {-1.0f + 2.0f * x / kColumns, -1.0f + 2.0f * y / kRows};
  }

  // The sky's colour along the unit view ray `dir` (the grid's vertices, and the clear
  // colour once the darkening is full).
  static Color Shade(const Vec3& dir, const Color& top, const Color& horizon);
};

class FramePlan {
 public:
  // Works out the frame of `world` for a drawable of `aspect`; a null world or no camera
  // leaves only the sky.
  void Build(const RenderWorld* world, float aspect);

  const Camera* camera = nullptr;
  RenderEnvironment environment;
  Mat4 view{1}, projection{1}, viewProjection{1}, inverseViewProjection{1};
  Vec3 cameraPosition{0};
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> blended;
  std::vector<ShadowItem> shadows;  // blob shadows (when the shadow map is off)
  // The sun's shadow map (RenderSettings::quality.shadows): its cascade and what is drawn
  // into it (every renderer of a shadow caster's object group, in the cascade's box).
  bool shadowMap = false;
  ShadowCascade cascade;
  std::vector<DrawItem> shadowCasters;
  static constexpr int kShadowMapSize = 1024;
  // Emitters with live particles (none when the player turned particles off).
  std::vector<const ParticleEmitter*> particles;
  // Skybox cameras: the grid rows to draw (none when the view shows no gradient at all, or the
  // scenery hides it all: the sun and the clouds, which lie within it, are not drawn then), in
  // each row the cells to draw (bit x: column x; the cells that the opaque scenery wholly
  // hides are left out, and rows hidden all across at either end of the band leave it), and
  // the runs of cells that makes, one draw each.
  int skyFirstRow = 0, skyRowCount = 0;
  static_assert(SkyGrid::kColumns <= 8);
  std::array<uint8_t, SkyGrid::kRows> skyCells{};
  struct SkyRun {
    int firstCell, cellCount;  // cells counted row by row from the bottom left
  };
  std::array<SkyRun, SkyGrid::kRows * SkyGrid::kColumns / 2 + 1> skyRuns{};
  int skyRunCount = 0;
  Color clearColor = Color::Black();  // what the frame is cleared to
  int culled = 0;                     // renderers outside the view
  int triangles = 0;

 private:
  struct Bounds {
    Vec3 min, max;
    float surfaceY;  // top of a receiving surface (the asphalt of a road, a plane)
    const MeshRenderer* renderer;
    Mat4 model;
  };
  void AddShadows(const std::vector<Bounds>& bounds);
  void AddShadowCasters(const std::vector<Bounds>& bounds, float aspect);
  std::vector<const SceneObject*> _casterGroups;
  void PlanSky();
  void HideSkyBehindScenery();
  void PlanSkyRuns();
  std::vector<Bounds> _bounds;
};

}  // namespace pl
