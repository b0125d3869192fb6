// Reminds a learner to buckle up: while the attempt's seat belt is off, the driving screen's
// seat-belt button pulses and a line ("FASTEN YOUR SEAT BELT") shows; both stop once it is
// fastened. Career lessons only (free driving books nothing). Sits on the driving screen; reads
// StaticHelper.seatBeltOn each frame and allocates nothing.
#pragma once

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

template <typename T>
class Fields;
namespace ui {
class Image;
}

class SeatBeltReminder : public Component {
 public:
  Handle<ui::Image> button;  // the seat-belt button's face, pulsed
  Handle<SceneObject> line;  // the reminder line, shown while the belt is off
  Color pulseColor{1.0f, 0.42f, 0.2f, 1.0f};
  float pulsesPerSecond = 1.5f;  // per second of game time

  static void Describe(Fields<SeatBeltReminder>& f);
  void Start() override;
  void Update() override;

 private:
  Color _restColor;
  bool _shown = false;
  void Show(bool on);
};

}  // namespace pl
