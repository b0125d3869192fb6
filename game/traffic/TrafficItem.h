// The game-flow side of one traffic car: its path follower pauses when the player crashes, the
// game is paused or the car is parked, and resumes when a rewind starts or the game resumes.
// A pause keeps the car on the spot; the car's sensor goes on setting its speed meanwhile,
// which does not restart it.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;

class PathFollower;

class TrafficItem : public Component {
 public:
  Handle<PathFollower> _pathFollower;  // the car's own, taken on creation

  void StopTraffic();
  void StartTraffic();

  void Awake() override;
  static void Describe(Fields<TrafficItem>& f);
};

}  // namespace pl
