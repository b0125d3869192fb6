// Lets an on-screen button raise an event whose name is set in the scene: the scene binds the
// button's onClick to Call, and Call raises MethodName while the button component is enabled.
// Nothing in the game calls it directly.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Button;
}

class EventSample : public Component {
 public:
  std::string MethodName;  // the event to raise: one of Events::All, checked at load

  static void Describe(Fields<EventSample>& f);

  void Awake() override;
  void Call();

 private:
  Handle<ui::Button> _button;  // the Button of this scene object, taken on creation
};

}  // namespace pl
