// Particle emitters: their rate and bursts, the life of a particle, the fixed pool (the oldest
// gives way) and drawing through the renderer, all without allocating once warmed up.
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSettings.h"
#include "support/AllocationCount.h"
#include "support/World.h"

namespace pl {
namespace {

class Particles : public test::World {
 protected:
  ParticleEmitter& Emitter(std::string_view fields) {
    Load(std::string(R"({"objects": [
      {"name": "Camera", "transform": {"position": [0, 2, -8]}, "components": [{"type": "Camera"}]},
      {"name": "Fx", "transform": {"position": [0, 1, 0]}, "components": [
        {"type": "ParticleEmitter", )") +
         std::string(fields) + "}]}]}");
    return *Obj("Fx").GetComponent<ParticleEmitter>();
  }
};

TEST_F(Particles, EmitAtTheirRateLiveTheirLifeAndMoveWithGravityAndDrag) {
  ParticleEmitter& e = Emitter(R"("rate": 20, "lifetime": 0.5, "speed": 2, "spread": 0,
      "drag": 1, "maxParticles": 64)");
  e.Simulate(0.5f);
  EXPECT_EQ(e.aliveCount(), 10);
  // Straight up at about 2 m/s, starting at the emitter.
  const Particle& first = e.particles()[0];
  EXPECT_NEAR(first.position.x, 0, 1e-4f);
  EXPECT_GT(first.position.y, 1);
  e.emitting = false;
  for (int i = 0; i < 60; ++i) e.Simulate(1 / 60.0f);
  EXPECT_EQ(e.aliveCount(), 0);  // every particle lives at most 1.3 x 0.5 s
  // A burst; gravity and drag bring its particles down again.
  e.gravity = {0, -10, 0};
  e.Emit(5);
  EXPECT_EQ(e.aliveCount(), 5);
  for (int i = 0; i < 18; ++i) e.Simulate(1 / 60.0f);
  for (int i = 0; i < e.aliveCount(); ++i) EXPECT_LT(e.particles()[i].velocity.y, 2 * 0.9f);
  // Size and colour follow the particle's age.
  Particle p;
  p.life = 2;
  p.age = 1;
  e.startSize = 1;
  e.endSize = 3;
  EXPECT_FLOAT_EQ(e.SizeOf(p), 2);
  EXPECT_FLOAT_EQ(e.ColorOf(p).a, 0.5f);
}

TEST_F(Particles, AFullPoolHandsTheOldestParticleToTheNewOne) {
  ParticleEmitter& e = Emitter(R"("maxParticles": 4, "lifetime": 10, "emitting": false)");
  e.Emit(4);
  e.Simulate(1);
  e.Emit(1);
  EXPECT_EQ(e.aliveCount(), 4);
  int fresh = 0;
  for (int i = 0; i < 4; ++i) fresh += e.particles()[i].age == 0;
  EXPECT_EQ(fresh, 1);
}

TEST_F(Particles, NothingIsAllocatedOnceWarmedUp) {
  ParticleEmitter& e = Emitter(R"("rate": 200, "lifetime": 0.4, "maxParticles": 48)");
  NullRenderer renderer;
  for (int i = 0; i < 30; ++i) {  // warm up: the pool is full and the plan's lists have grown
    Step();
    renderer.Render(&scene(), UiDrawList::Frame());
  }
  ASSERT_GT(renderer.stats().particleDraws, 0);
  const long before = test::AllocationCount();
  for (int i = 0; i < 120; ++i) {
    e.Simulate(1 / 60.0f);
    if (i % 20 == 0) e.Emit(30);  // bursts beyond the pool's size
    renderer.Render(&scene(), UiDrawList::Frame());
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_EQ(e.aliveCount(), 48);
}

TEST_F(Particles, TheLowSettingHalvesTheRateAndEveryBurst) {
  ParticleEmitter& e = Emitter(R"("rate": 20, "lifetime": 5, "maxParticles": 64)");
  const RenderQuality saved = RenderSettings::quality;
  RenderSettings::quality.particles = ParticleQuality::Low;
  e.Simulate(1);
  EXPECT_EQ(e.aliveCount(), 10);
  e.Emit(5);
  EXPECT_EQ(e.aliveCount(), 13);  // a burst of five makes three
  RenderSettings::quality.particles = ParticleQuality::High;
  e.Emit(5);
  RenderSettings::quality = saved;
  EXPECT_EQ(e.aliveCount(), 18);
}

TEST_F(Particles, AreNotDrawnWhenThePlayerTurnedThemOffAndUnknownPicturesWarn) {
  ParticleEmitter& e = Emitter(R"("texture": "glitter", "emitting": false)");
  EXPECT_NE(e.image(), nullptr);  // white instead
  e.Emit(3);
  NullRenderer renderer;
  renderer.Render(&scene(), UiDrawList::Frame());
  EXPECT_EQ(renderer.stats().particleDraws, 1);
  const RenderQuality saved = RenderSettings::quality;
  RenderSettings::quality.particles = ParticleQuality::Off;
  renderer.Render(&scene(), UiDrawList::Frame());
  RenderSettings::quality = saved;
  EXPECT_EQ(renderer.stats().particleDraws, 0);
}

}  // namespace
}  // namespace pl
