#include "game/meta/Levels.h"

#include "engine/scene/SceneSingleton.h"
#include "game/ui/Dialogs.h"

namespace pl {

PL_COMPONENT(Levels)

void Levels::Describe(Fields<Levels>& f) {
  f.Field("Dialogs", &Levels::Dialogs);
  f.Field("levelReward", &Levels::levelReward);
  f.Field("vehiclePrices", &Levels::vehiclePrices);
}

void Levels::Awake() {
  ClaimSingleton(_instance, this);
}

}  // namespace pl
