// A zebra crossing's trigger volume (the roadway and a little of each pavement): it counts the
// cars on it (colliders tagged "Traffic" or "Player") and holds back a person who arrives at
// its kerb while one is there, so people do not walk through a car that stands on the crossing
// (a queue from the lights). Once a person has stepped onto the road they go on: the cars
// wait for them (their sensors brake for "People"). No allocation once running.
#pragma once

#include <string_view>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"
#include "game/traffic/CollidersInside.h"

namespace pl {

class Collider;

class PedestrianCrossing : public Component {
 public:
  static constexpr size_t kTracked = 16;  // car colliders followed one by one

  // Car colliders on the crossing now (one switched off there counts as gone).
  int carCount();
  static bool IsCar(std::string_view tag) { return tag == "Traffic" || tag == "Player"; }

  static void Describe(Fields<PedestrianCrossing>&) {}
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  CollidersInside<kTracked> _inside;  // the cars on the crossing
};

}  // namespace pl
