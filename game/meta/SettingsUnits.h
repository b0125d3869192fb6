// The speed-units choice of the settings panel: a drop-down of "KM/H" and "MPH" in the order of
// their stored values. Before its first frame it shows the stored choice; each pick is stored
// at once and the speed display follows it (the rules keep counting in km/h).
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

class SettingsUnits : public Component {
 public:
  static void Describe(Fields<SettingsUnits>& f);
  void Start() override;
};

}  // namespace pl
