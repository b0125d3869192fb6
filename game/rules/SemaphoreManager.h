// The controller of one junction's traffic lights: a fixed two-way cycle in which the lights of
// the current direction go green, flicker, turn amber and hand over, while all the others wait
// at red and show red-and-amber just before their turn. With the default timings one direction's
// turn lasts 15 s and the whole cycle 30 s. It runs as a timed routine for the controller's life.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/rules/SemaphoreState.h"

namespace pl {

class Semaphore;
template <typename T>
class Fields;

class SemaphoreManager : public Component {
 public:
  std::vector<Handle<Semaphore>> _semaphores;  // the lights of this junction, in visiting order
  float _switchingInterval = 15;               // seconds of game time: one direction's turn
  float _redAndOrangeInterval = 1;             // seconds: the amber / red-and-amber phase
  float _greenFlickering = 3;  // seconds from the start of green flickering to the swap
  SemaphoreDirection _direction = SemaphoreDirection::First;  // whose turn it is

  // Seconds of game time before `light` next turns red (and its stop volumes switch on): 0 for a
  // light that is red or waiting for its turn, unbounded for a light this controller does not
  // run. For drivers that must decide whether they can clear the stop line in time.
  float SecondsToRed(const Semaphore& light) const;

  static void Describe(Fields<SemaphoreManager>& f);
  void Awake() override;
  void Start() override;

 private:
  // The cycle routine.
  Routine UpdateSemaphores();
  // Sets every current light to `current` and, unless `others` is null, every other to it.
  void SetAll(SemaphoreState current, const SemaphoreState* others);

  void Begin(int phase, float seconds);

  int _phase = -1;       // of the running turn: 0 green, 1 green flickering, 2 amber; -1 not yet
  double _phaseEnd = 0;  // game time the running phase ends
};

}  // namespace pl
