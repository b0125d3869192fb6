// Takes the gas and brake pedals off the driving controls while the game is stopped (crash,
// failure, parking, pause) and brings them back when play resumes or a rewind ends. Listens
// only while enabled.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class UI_Controlls_RewindHide : public Component {
 public:
  Handle<SceneObject> gas;
  Handle<SceneObject> brake;

  static void Describe(Fields<UI_Controlls_RewindHide>& f);

  void Hide();
  void Show();

 private:
  void SetPedals(bool active);
};

}  // namespace pl
