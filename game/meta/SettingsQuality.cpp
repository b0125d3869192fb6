/*
 * The save store stands between the drop-down and the renderer: Store writes a pick there, and
 * ApplyStored then reads both settings back and sets RenderSettings::quality. The `setting` field
 * decides which of the two stored values this component shows and changes.
 */
#include "game/meta/SettingsQuality.h"

#include "engine/render/RenderSettings.h"
#include "engine/ui/Dropdown.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(SettingsQuality)

void SettingsQuality::Describe(Fields<SettingsQuality>& f) {
  f.Field("setting", &SettingsQuality::setting);
}

void SettingsQuality::ApplyStored() {
  RenderSettings::quality.shadows = SaveSystem::GetShadows();
  switch (SaveSystem::GetParticles()) {
    case SaveSystem::kParticlesOff:
      RenderSettings::quality.particles = ParticleQuality::Off;
      break;
    case SaveSystem::kParticlesLow:
      RenderSettings::quality.particles = ParticleQuality::Low;
      break;
    // Any stored number other than off and low counts as high.
    default:
      RenderSettings::quality.particles = ParticleQuality::High;
      break;
  }
}

void SettingsQuality::Awake() {
  // Added in Awake rather than in OnEnable, which runs at each showing and would add a further
  // listener every time.
  if (auto* list = GetComponent<ui::Dropdown>())
    list->onValueChanged.AddListener([this](int choice) { Store(choice); });
}

// The page opens after the first frame: showing the choice here keeps the template's caption
// from standing for a frame.
void SettingsQuality::OnEnable() {
  // Set without notifying, so that showing the stored choice does not run Store.
  if (auto* list = GetComponent<ui::Dropdown>())
    list->SetValueWithoutNotify(setting == QualitySetting::Shadows
                                    ? (SaveSystem::GetShadows() ? 1 : 0)
                                    : SaveSystem::GetParticles());
}

void SettingsQuality::Store(int choice) {
  if (setting == QualitySetting::Shadows)
    SaveSystem::SetShadows(choice != 0);
  else
    SaveSystem::SetParticles(choice);
  ApplyStored();
}

}  // namespace pl
