// Test double for contact callbacks: every instance appends what it heard, in order, to one
// shared list as "Object:Callback:Other(Tag)", so a test reads like the behaviour it checks.
// Also a fixture that steps exactly one physics step per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "support/World.h"

namespace pl::test {

using Heard = std::vector<std::string>;
inline Heard g_contacts;

class ContactRecorder : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { Hear("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Hear("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Hear("TriggerExit", other); }
  void OnCollisionEnter(Collision& c) override { Hear("CollisionEnter", c.collider); }
  void OnCollisionExit(Collision& c) override { Hear("CollisionExit", c.collider); }

 private:
  void Hear(const char* what, Collider& other) {
    g_contacts.push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name() + "(" +
                         other.tag() + ")");
  }
};

class PhysicsTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    g_contacts.clear();
  }
  // Frames of 0.02 s: one physics step each.
  void PhysicsSteps(int steps = 1) { Step(steps, 0.02f); }
  // What was heard during the next `steps` physics steps.
  Heard HeardDuring(int steps = 1) {
    g_contacts.clear();
    PhysicsSteps(steps);
    return g_contacts;
  }
};

}  // namespace pl::test
