// The "Missions" scene's own controls: the sound comes back to full when the level list opens,
// and its back button returns to the garage (a direct load under the loading overlay).
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class MissionsController : public Component {
 public:
  static void Describe(Fields<MissionsController>& f);

  void ClickBack();

  void Start() override;
};

}  // namespace pl
