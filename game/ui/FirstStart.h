// Sets up a fresh installation before the garage first reads the unlock flags: the first level
// and the first vehicle become playable and the steering option is the on-screen buttons. The
// first-run marker is written last, so a start interrupted half-way sets up again next time.
// Sits in the start-up scene beside LoadStart.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class FirstStart : public Component {
 public:
  // The set-up itself; does nothing once it has run. The command line calls it too when a run
  // starts straight in another scene, so the garage never shows a fresh store all locked.
  static void SetUpFirstRun();

  void Start() override;
};

}  // namespace pl
