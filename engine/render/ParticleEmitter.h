// Small effects made of many short-lived camera-facing quads: exhaust puffs, sparks, smoke,
// bursts. An emitter owns a fixed pool of `maxParticles`, sized when it wakes, so emitting,
// simulating and drawing allocate nothing afterwards; when the pool is full a new particle
// takes the place of the oldest. Particles live in world space (an emitter that moves leaves
// its trail behind) and are drawn after the blended meshes, unless the player turned particles
// off (RenderSettings::quality.particles); on the low setting rates and bursts are halved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

struct Particle {
  Vec3 position{0};  // metres, world
  Vec3 velocity{0};  // metres per second
  float age = 0;     // seconds
  float life = 1;    // seconds
  float spin = 0;    // radians of the quad's turn
};

class ParticleEmitter : public Component {
 public:
  int maxParticles = 32;
  float rate = 0;  // particles per second while `emitting`
  bool emitting = true;
  float lifetime = 1;                      // seconds; each particle lives 0.7 to 1.3 times this
  float speed = 1;                         // metres per second along `direction`
  float spread = 0.3f;                     // 0: straight along `direction`, 1: any way at all
  Vec3 direction{0, 1, 0};                 // in the emitter's axes
  Vec3 gravity{0};                         // metres per second squared, world
  float drag = 0;                          // per second: how fast the air slows particles
  float startSize = 0.3f, endSize = 0.6f;  // metres across, over a particle's life
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  std::string texture = "puff";              // a built-in picture
  BlendMode blend = BlendMode::Transparent;  // Transparent or Additive

  static void Describe(Fields<ParticleEmitter>& f);

  // Starts `count` particles at once (a burst), at the emitter's position.
  void Emit(int count);
  // Advances every particle and the continuous emission by `dt` seconds (Update does this
  // with the frame's time).
  void Simulate(float dt);
  // Sizes the pool and finds the picture again after changing maxParticles or texture from
  // code (Awake does it for scene files).
  void Rebuild();
  // Ends every particle at once.
  void Clear() { _alive = 0; }

  // The live particles are the first aliveCount() of particles().
  int aliveCount() const { return _alive; }
  const std::vector<Particle>& particles() const { return _pool; }
  const Image* image() const { return _image.get(); }
  // Size and colour of a particle at its age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float Random();
  Particle& Spawn();  // the pool is not empty

  std::vector<Particle> _pool;
  int _alive = 0;
  float _carry = 0;  // fraction of a particle owed by the rate
  uint32_t _seed = 0x9e3779b9u;
  ImagePtr _image;
};

}  // namespace pl
