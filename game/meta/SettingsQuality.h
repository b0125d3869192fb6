// A picture-quality choice of the settings panel, a drop-down: the sun's shadows ("BLOBS",
// "SHADOW MAP") or the particle effects ("OFF", "LOW", "HIGH"), in the order of their stored
// values. Each time it is shown it shows the stored choice; each pick is stored and applied
// to RenderSettings::quality at once, so the pause dialog changes the drive behind it.
// ApplyStored puts the stored quality into effect when the program starts.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(QualitySetting, Shadows, Particles)

class SettingsQuality : public Component {
 public:
  QualitySetting setting = QualitySetting::Shadows;

  static void Describe(Fields<SettingsQuality>& f);
  void Awake() override;
  void OnEnable() override;

  static void ApplyStored();

 private:
  void Store(int choice);
};

}  // namespace pl
