// What OnCollisionEnter and OnCollisionExit are told about the other side of a solid contact.
// Built by PhysicsWorld for each callback; valid only during the call (keep a Handle to the
// collider or its object if you need it later).
#pragma once

#include "engine/Math.h"

namespace pl {

class Collider;
class Rigidbody;
class SceneObject;

struct Collision {
  Collider& collider;        // the other collider; its tag() is its own object's tag
  SceneObject& gameObject;   // the other collider's object
  Rigidbody* rigidbody;      // the rigidbody the other collider belongs to; nullptr when static
  Vec3 point{0};             // world contact point (m); the last known one on exit
  Vec3 normal{0};            // world, pointing from the other side towards this one
  Vec3 relativeVelocity{0};  // m/s, this side's body velocity minus the other side's
};

}  // namespace pl
