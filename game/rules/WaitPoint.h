// A checkpoint of the course at which the player's car must stand, front and rear inside its
// two parking zones, for a countdown of `countdownSeconds` (shown 3, 2, 1). When the count runs
// out the sequence moves on past this checkpoint and the wait point switches itself off. It
// counts only while its mesh is drawn (it is among the checkpoints the course shows) and no
// rewind is pending; any zone losing the car ("OutOfWaitPoint") stops the count.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class CheckpointManager;
class ParkingZone;
template <typename T>
class Fields;
namespace ui {
class Text;
}

class WaitPoint : public Component {
 public:
  Handle<ParkingZone> _frontZone;
  Handle<ParkingZone> _rearZone;
  bool _eventIsCalled = false;  // the countdown was started for the current stay
  Handle<ui::Text> countdownText;
  int countdownSeconds = 3;  // seconds of game time
  int countdownCounter = 0;  // the number shown next

  void StartWait();
  // One step of the count, once a second of game time.
  void CountDown();
  // "OutOfWaitPoint": cancels and resets the count.
  void Stop();
  // The count has run out: the course moves on past this checkpoint.
  void Done();
  void ShowText();
  void HideText();

  static void Describe(Fields<WaitPoint>& f);
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The wait point's own mesh is being drawn: the course shows it.
  bool IsShown() const;

  Handle<CheckpointManager> _checkpointManager;  // the course this checkpoint belongs to
};

}  // namespace pl
