// A view into the scene. Exactly one camera draws: the enabled, active one with the highest
// `depth` (on a tie, the one switched on last). The game's camera manager switches its cameras
// on and off with SetEnabled; the renderer asks RenderWorld which one to draw.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

// Skybox: the sky gradient of the scene's RenderSettings. SolidColor: backgroundColor.
PL_ENUM(CameraClear, Skybox, SolidColor)

class Camera : public Component {
 public:
  float fieldOfView = 60;      // degrees, vertical
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000;   // metres
  float depth = 0;             // higher wins when several cameras are enabled
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // World to view: x right, y up, z forward (left-handed), no scale.
  Mat4 ViewMatrix() const;
  // View to clip for a drawable of `aspect` width / height.
  Mat4 ProjectionMatrix(float aspect) const;
  // The camera that draws the active scene, or nullptr.
  static Camera* main();

  static void Describe(Fields<Camera>& f);
  void OnEnable() override;
  void OnDisable() override;

  uint64_t enableSequence() const { return _enableSequence; }

 private:
  uint64_t _enableSequence = 0;
};

}  // namespace pl
