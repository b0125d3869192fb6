/*
 * Builds four particle emitters in code and drives them from the state of the player's car. The
 * exhaust runs continuously: FindVehicle hangs it on the car and Update sets its rate from the
 * engine speed. The other three never emit on their own; Crash and CheckpointPassed move them to
 * the spot and fire a fixed number of particles. Car and emitters are held through handles that
 * are checked before each use, so a missing car or emitter only drops its own effect.
 */
#include "game/level/DriveEffects.h"

#include <algorithm>
#include <vector>

#include "engine/physics/VehicleController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(DriveEffects)

void DriveEffects::Describe(Fields<DriveEffects>& f) {
  f.Listen(Events::PlayerCarSpawned, &DriveEffects::FindVehicle);
  f.Listen(Events::RestartByCollision, &DriveEffects::Crash);
}

void DriveEffects::Awake() {
  // When the claim fails no emitters are built, the handles stay empty, and the later methods skip
  // the particles.
  if (!ClaimSingleton(_instance, this)) return;
  // Exhaust: small grey puffs that swell, rise a little and fade.
  ParticleEmitter& exhaust = MakeEmitter("Exhaust");
  // Update raises the rate to at most 40, and with a lifetime of 0.9 that keeps about 36 puffs
  // alive, just under this cap. Raising the rate or the lifetime means raising the cap too.
  exhaust.maxParticles = 40;
  exhaust.rate = 8;
  exhaust.lifetime = 0.9f;
  exhaust.speed = 0.8f;
  exhaust.spread = 0.25f;
  exhaust.direction = {0, 0.3f, -1};
  exhaust.gravity = {0, 0.6f, 0};
  exhaust.drag = 1.5f;
  exhaust.startSize = 0.18f;
  exhaust.endSize = 0.7f;
  exhaust.startColor = {0.55f, 0.56f, 0.58f, 0.45f};
  exhaust.endColor = {0.75f, 0.76f, 0.78f, 0};
  exhaust.Rebuild();
  _exhaust = &exhaust;
  // Crash: hot sparks thrown out and falling, and a cloud of dark smoke.
  ParticleEmitter& sparks = MakeEmitter("Crash Sparks");
  // The burst emitters have caps above what a single event asks for: 40 of 48 sparks, 16 of 24
  // smoke puffs and 36 of 40 checkpoint motes.
  sparks.maxParticles = 48;
  sparks.emitting = false;
  sparks.lifetime = 0.55f;
  sparks.speed = 6;
  sparks.spread = 0.8f;
  sparks.gravity = {0, -12, 0};
  sparks.drag = 0.8f;
  sparks.startSize = 0.16f;
  sparks.endSize = 0.05f;
  sparks.startColor = {1, 0.85f, 0.4f, 1};
  sparks.endColor = {1, 0.35f, 0.05f, 0};
  sparks.texture = "spark";
  sparks.blend = BlendMode::Additive;
  sparks.Rebuild();
  _sparks = &sparks;
  ParticleEmitter& smoke = MakeEmitter("Crash Smoke");
  smoke.maxParticles = 24;
  smoke.emitting = false;
  smoke.lifetime = 1.8f;
  smoke.speed = 1.2f;
  smoke.spread = 0.6f;
  smoke.gravity = {0, 0.8f, 0};
  smoke.drag = 1;
  smoke.startSize = 0.6f;
  smoke.endSize = 2.4f;
  smoke.startColor = {0.25f, 0.25f, 0.26f, 0.7f};
  smoke.endColor = {0.5f, 0.5f, 0.52f, 0};
  smoke.Rebuild();
  _smoke = &smoke;
  // Checkpoint: a ring of bright motes bursting up and out.
  ParticleEmitter& burst = MakeEmitter("Checkpoint Burst");
  burst.maxParticles = 40;
  burst.emitting = false;
  burst.lifetime = 0.8f;
  burst.speed = 5;
  burst.spread = 0.55f;
  burst.gravity = {0, -4, 0};
  burst.drag = 1.6f;
  burst.startSize = 0.35f;
  burst.endSize = 0.1f;
  burst.startColor = {0.55f, 1, 0.6f, 1};
  burst.endColor = {1, 0.95f, 0.4f, 0};
  burst.texture = "spark";
  burst.blend = BlendMode::Additive;
  burst.Rebuild();
  _burst = &burst;
}

// The new object starts as a child of this one; only the exhaust is moved under another parent
// later.
ParticleEmitter& DriveEffects::MakeEmitter(const char* name) {
  SceneObject& o = scene().CreateObject(name, &gameObject());
  return o.AddComponent<ParticleEmitter>();
}

void DriveEffects::Start() {
  FindVehicle();
}

// Runs from Start and again on each PlayerCarSpawned, so it works whether the car exists already
// or comes later. Without a car it returns early and Update keeps the exhaust off.
void DriveEffects::FindVehicle() {
  _vehicle.Reset(PlayerVehicle::Find());
  ParticleEmitter* exhaust = _exhaust.get();
  VehicleController* car = _vehicle.get();
  if (!exhaust || !car) return;
  // The tail pipe: low at the back of the vehicle's drawn shape, a little to the right.
  const Transform& root = car->transform();
  const Mat4 toVehicle = root.worldToLocalMatrix();
  std::vector<MeshRenderer*> renderers;
  car->gameObject().GetComponentsInChildren(renderers);
  float back = 0, bottom = 0, side = 0;
  bool any = false;
  for (const MeshRenderer* r : renderers) {
    if (!r->mesh()) continue;
    // Takes mesh space straight to the vehicle's own space, so the result does not depend on where
    // the car stands or which way it faces.
    const Mat4 m = toVehicle * r->transform().localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const Mesh& mesh = *r->mesh();
      // The three low bits of i pick min or max per axis, which visits all eight corners; i = 5
      // gives max x, min y, max z. All eight are needed because a part may be rotated within the
      // vehicle.
      const Vec3 c{(i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                   (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                   (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z};
      const Vec3 p = Vec3(m * Vec4(c, 1));
      // The first corner seeds the three extremes; starting from 0 would be wrong for a shape that
      // lies wholly on one side of the origin.
      back = any ? std::min(back, p.z) : p.z;
      bottom = any ? std::min(bottom, p.y) : p.y;
      side = any ? std::max(side, p.x) : p.x;
      any = true;
    }
  }
  SceneObject& pipe = exhaust->gameObject();
  pipe.transform().SetParent(&car->transform(), false);
  // With side 1, bottom 0.2 and back -2.2 the pipe lands at (0.45, 0.5, -2.25). If no part has a
  // mesh, the extremes stay 0 and it sits near the vehicle's origin.
  pipe.transform().SetLocalPosition({side * 0.45f, bottom + 0.3f, back - 0.05f});
  pipe.transform().SetLocalRotation(Quat(1, 0, 0, 0));
  exhaust->Clear();
}

void DriveEffects::Update() {
  ParticleEmitter* exhaust = _exhaust.get();
  const VehicleController* car = _vehicle.get();
  if (!exhaust) return;
  exhaust->emitting = car != nullptr;
  // Idle puffs, thicker and faster as the engine revs.
  if (car) exhaust->rate = 6 + 34 * std::clamp(car->engineSpeed01(), 0.0f, 1.0f);
}

// Also runs when GameEvents raises RestartByCollision for too many penalty points, so it does not
// imply a physical hit. The camera shakes even when there is no car to place the particles on.
void DriveEffects::Crash() {
  const VehicleController* car = _vehicle.get();
  if (car) {
    const Vec3 at = car->transform().position() + Vec3(0, 0.7f, 0) + car->transform().forward();
    for (ParticleEmitter* e : {_sparks.get(), _smoke.get()}) {
      if (!e) continue;
      e->transform().SetPosition(at);
      e->Emit(e == _sparks.get() ? 40 : 16);
    }
  }
  if (SmoothFollowCamera* camera = SmoothFollowCamera::instance()) camera->Shake(0.45f, 0.22f);
}

void DriveEffects::CheckpointPassed(const Vec3& position) {
  ParticleEmitter* burst = _burst.get();
  if (!burst) return;
  // Raised one metre so that the motes start above the checkpoint's origin.
  burst->transform().SetPosition(position + Vec3(0, 1, 0));
  burst->Emit(36);
}

}  // namespace pl
