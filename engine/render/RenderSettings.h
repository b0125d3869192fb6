// The look of a scene's light and air: one sun, hemisphere ambient light, linear fog and the
// sky gradient. Put one on any object of a scene; without one the defaults below apply. When
// several are enabled the one switched on last wins.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

struct RenderEnvironment {
  Quat sunRotation = math::Euler(50, -30, 0);  // the sun shines along this rotation's forward
  Color sunColor{1.0f, 0.96f, 0.88f, 1};
  float sunIntensity = 0.85f;
  Color ambientSky{0.55f, 0.62f, 0.72f, 1};     // light from above
  Color ambientGround{0.36f, 0.34f, 0.30f, 1};  // light bounced from below
  Color skyTop{0.30f, 0.52f, 0.82f, 1};
  Color skyHorizon{0.74f, 0.84f, 0.93f, 1};
  bool fog = true;
  Color fogColor{0.74f, 0.84f, 0.93f, 1};  // usually the horizon colour
  float fogStart = 60;                     // metres from the camera
  float fogEnd = 400;                      // metres; fully fogged beyond
  float shadowStrength = 0.7f;             // how much a shadow takes of the sun, 0..1
  float shadowDistance = 45;               // metres of view the sun's shadow map covers

  // Unit vector from a lit surface towards the sun.
  Vec3 TowardsSun() const { return -(sunRotation * math::kForward); }
};

// How many particles the effects make: none, half (every emitter at half its rate and half
// of each burst), or all.
PL_ENUM(ParticleQuality, Off, Low, High)

// The player's picture quality, for the whole process: the sun's shadow map (off: soft blob
// shadows under vehicles) and particle effects. Read every frame, so a change shows at once.
struct RenderQuality {
  bool shadows = true;
  ParticleQuality particles = ParticleQuality::High;
};

class RenderSettings : public Component {
 public:
  RenderEnvironment environment;
  static inline RenderQuality quality;

  static void Describe(Fields<RenderSettings>& f);
  void OnEnable() override;
  void OnDisable() override;
  uint64_t enableSequence() const { return _enableSequence; }

 private:
  uint64_t _enableSequence = 0;
};

}  // namespace pl
