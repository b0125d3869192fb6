/*
 * Simulates a pool of particles whose live ones are packed at the front, in the first _alive
 * slots. Update passes the frame's time to Simulate, which ages, removes and moves the live
 * particles and then adds new ones at the continuous rate; Emit adds a burst, and both create
 * particles through Spawn. While enabled, the emitter is registered with the scene's RenderWorld.
 * Rebuild must have sized the pool before anything spawns, so both callers of Spawn run it when
 * the pool is empty.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextureLibrary.h"
#include "engine/time/Time.h"

namespace pl {

PL_COMPONENT(ParticleEmitter)

void ParticleEmitter::Describe(Fields<ParticleEmitter>& f) {
  f.Field("maxParticles", &ParticleEmitter::maxParticles);
  f.Field("rate", &ParticleEmitter::rate);
  f.Field("emitting", &ParticleEmitter::emitting);
  f.Field("lifetime", &ParticleEmitter::lifetime);
  f.Field("speed", &ParticleEmitter::speed);
  f.Field("spread", &ParticleEmitter::spread);
  f.Field("direction", &ParticleEmitter::direction);
  f.Field("gravity", &ParticleEmitter::gravity);
  f.Field("drag", &ParticleEmitter::drag);
  f.Field("startSize", &ParticleEmitter::startSize);
  f.Field("endSize", &ParticleEmitter::endSize);
  f.Field("startColor", &ParticleEmitter::startColor);
  f.Field("endColor", &ParticleEmitter::endColor);
  f.Field("texture", &ParticleEmitter::texture);
  f.Field("blend", &ParticleEmitter::blend);
}

void ParticleEmitter::Awake() {
  Rebuild();
}

// Ends every live particle. The clamp writes back to maxParticles and guarantees at least one
// slot, which Spawn relies on when it replaces a particle.
void ParticleEmitter::Rebuild() {
  _alive = 0;
  maxParticles = std::clamp(maxParticles, 1, 4096);
  _pool.assign(static_cast<size_t>(maxParticles), Particle{});
  _image = TextureLibrary::Get(texture);
  if (!_image) {
    Log::Warning("{}: ParticleEmitter has no built-in texture \"{}\" (known: {})",
                 gameObject().Path(), texture, TextureLibrary::JoinedNames());
    _image = TextureLibrary::Get("white");
  }
  // Each emitter scatters differently, but the same way on every run.
  for (char c : gameObject().Path()) _seed = (_seed ^ static_cast<uint8_t>(c)) * 16777619u;
}

void ParticleEmitter::OnEnable() {
  scene().System<RenderWorld>().Add(*this);
}

void ParticleEmitter::OnDisable() {
  if (RenderWorld* w = scene().FindSystem<RenderWorld>()) w->Remove(*this);
}

void ParticleEmitter::Update() {
  Simulate(Time::deltaTime());
}

float ParticleEmitter::Random() {
  // A linear congruential step modulo 2^32. The top 24 bits divided by 2^24 fit a float exactly,
  // so the result is at least 0 and always below 1.
  _seed = _seed * 1664525u + 1013904223u;
  return static_cast<float>(_seed >> 8) / 16777216.0f;
}

Particle& ParticleEmitter::Spawn() {
  Particle* p;
  if (_alive < static_cast<int>(_pool.size())) {
    p = &_pool[static_cast<size_t>(_alive++)];
  } else {
    // Full: the oldest gives way. Live particles keep no order, so "oldest" is the one that
    // has lived the largest share of its life.
    int oldest = 0;
    // Compares shares, not seconds: age 0.9 of life 1 gives way before age 2 of life 4. This scan
    // runs for each particle spawned into a full pool.
    for (int i = 1; i < _alive; ++i)
      if (_pool[i].age / _pool[i].life > _pool[oldest].age / _pool[oldest].life) oldest = i;
    p = &_pool[static_cast<size_t>(oldest)];
  }
  const Transform& t = transform();
  // A zero direction cannot be normalized, so it falls back to straight up in the emitter's axes.
  Vec3 dir = glm::length(direction) > 1e-5f ? glm::normalize(direction) : Vec3(0, 1, 0);
  dir = t.rotation() * dir;
  // A random direction in the cone around `dir` (spread 1: the whole sphere).
  const Vec3 any = glm::normalize(Vec3(Random() * 2 - 1, Random() * 2 - 1, Random() * 2 - 1) +
                                  Vec3(0, 0, 1e-3f));
  // At spread 1 the random vector weighs 2 against 1 for `dir`, so it can turn a particle
  // backwards. The last term keeps the sum from being zero when, at spread 0.5, the random vector
  // exactly opposes `dir`.
  const Vec3 v = glm::normalize(dir + any * (std::clamp(spread, 0.0f, 1.0f) * 2.0f) + dir * 1e-3f);
  p->position = t.position();
  p->velocity = v * speed * (0.75f + 0.5f * Random());
  p->age = 0;
  // The floor keeps life above zero, since ages are divided by it here and in SizeOf and ColorOf.
  p->life = std::max(0.01f, lifetime * (0.7f + 0.6f * Random()));
  p->spin = Random() * 6.2831853f;
  return *p;
}

void ParticleEmitter::Emit(int count) {
  if (_pool.empty()) Rebuild();
  // Rounds up, so a burst of 5 becomes 3 and a single particle still appears.
  if (RenderSettings::quality.particles == ParticleQuality::Low) count = (count + 1) / 2;
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  // Exponential decay gives the same drag over one long step as over several short ones; negative
  // drag counts as none.
  const float slow = std::exp(-std::max(drag, 0.0f) * dt);
  for (int i = 0; i < _alive;) {
    Particle& p = _pool[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live particle fills the gap, and `i` stays put because that one has not been aged
      // in this step yet.
      p = _pool[static_cast<size_t>(--_alive)];
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * slow;
    p.position += p.velocity * dt;
    ++i;
  }
  if (emitting && rate > 0) {
    const bool low = RenderSettings::quality.particles == ParticleQuality::Low;
    // The fraction carries over: at rate 20 and dt 0.125, 2.5 are owed, so 2 spawn and 0.5 stays;
    // the next step reaches 3.
    _carry += rate * (low ? 0.5f : 1.0f) * dt;
    const int n = static_cast<int>(_carry);
    _carry -= static_cast<float>(n);
    // Spread over the step, as if born one after another: a trail stays even at a low rate of
    // frames.
    if (_pool.empty()) Rebuild();
    for (int k = 0; k < n; ++k) {
      Particle& p = Spawn();
      // With n = 2 and dt = 0.1 the head starts are 0.075 and 0.025 seconds.
      const float early = dt * (static_cast<float>(n - k) - 0.5f) / static_cast<float>(n);
      // Capped below its life, so a newborn survives until the next step even when dt is long.
      p.age = std::min(early, p.life * 0.99f);
      p.velocity = (p.velocity + gravity * p.age) * std::exp(-std::max(drag, 0.0f) * p.age);
      p.position += p.velocity * p.age;
    }
  }
}

float ParticleEmitter::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return startSize + (endSize - startSize) * t;
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return {startColor.r + (endColor.r - startColor.r) * t,
          startColor.g + (endColor.g - startColor.g) * t,
          startColor.b + (endColor.b - startColor.b) * t,
          startColor.a + (endColor.a - startColor.a) * t};
}

}  // namespace pl
