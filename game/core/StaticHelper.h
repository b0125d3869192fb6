// The shared state of the current attempt: level, target time, points and penalties, stars,
// rule flags and the rewind mark. One per scene that uses it, reached through instance(); a
// scene load starts from a fresh one. Only gameMode and firstRun live for the whole process.
// Components read and write the fields directly.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class WheelCollider;  // engine/physics/WheelCollider.h: included where it is set or read

class StaticHelper : public Component {
 public:
  // No house advert has been started yet in this process.
  static inline bool firstRun = true;

  int currentPrice = 0;    // coins: price of the vehicle about to be bought or unlocked
  int totalLevels = 0;     // level objects in the driving scene
  int currentLevel = 0;    // zero-based index of the level being played
  int levelPoints = 0;     // the active level's points value
  int64_t targetTime = 0;  // 100-ns ticks: target time of the level
  int64_t yourTime = 0;    // 100-ns ticks: the player's time on the result screen
  int starsAwarded = 0;    // 0 to 3
  int pointsWon = 0;       // net points of the attempt, awards minus penalties
  int pointsToDouble = 0;  // points the double-cash video adds once more
  bool isRewind = false;   // a rewind was requested and is not over
  bool leftIndicator = false;
  bool rightIndicator = false;
  int lastCheckpoint = 1;  // number of the checkpoint trigger passed last
  // The front-left wheel collider of the player's vehicle (its steer angle drives the
  // indicators).
  Handle<WheelCollider> wheelCollider;
  int currentSpeedLimit = 30;  // km/h
  int numberOfInfractions = 0;
  std::string plateName;  // unused: the plate name lives in the save store
  // 1 = career, 0 = free driving; chosen in the garage, kept across scene loads.
  static inline int gameMode = 1;
  int minusPointsWon = 0;  // sum of the penalties since the scene was loaded (zero or negative)
  bool seatBeltOn = false;
  int i = 0, end = 0, start = 0;  // unused counters

  // The registered StaticHelper of the current scene, or nullptr.
  static StaticHelper* instance() { return _instance.get(); }

  void Awake() override;

 private:
  static inline Handle<StaticHelper> _instance;
};

}  // namespace pl
