/*
 * Start converts the stored value to a slider position with ToSlider; each later move goes through
 * Store, which converts back with FromSlider, saves the result and redraws the text. Volumes are
 * the same number on both sides, and only the camera smoothing is scaled. The text is made from
 * the stored value, not from the slider position.
 */
#include "game/meta/SettingsSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioListener.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(SettingsSlider)

void SettingsSlider::Describe(Fields<SettingsSlider>& f) {
  f.Field("setting", &SettingsSlider::setting);
  f.Field("valueText", &SettingsSlider::valueText);
}

float SettingsSlider::ToSlider(SettingsSliderKind kind, float stored) {
  if (kind != SettingsSliderKind::CameraSmoothing) return std::clamp(stored, 0.0f, 1.0f);
  // A stored 0.3 gives (0.3 - 0.05) / 0.75, about 0.33; values beyond the limits stop at the
  // slider's ends.
  return std::clamp((stored - kMinSmoothing) / (kMaxSmoothing - kMinSmoothing), 0.0f, 1.0f);
}

float SettingsSlider::FromSlider(SettingsSliderKind kind, float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (kind != SettingsSliderKind::CameraSmoothing) return value;
  // The inverse of ToSlider: the middle position 0.5 gives 0.05 + 0.5 * 0.75 = 0.425 seconds.
  return kMinSmoothing + value * (kMaxSmoothing - kMinSmoothing);
}

void SettingsSlider::Start() {
  auto* slider = GetComponent<ui::Scrollbar>();
  if (!slider) return;
  float stored = 0;
  switch (setting) {
    case SettingsSliderKind::SoundVolume:
      stored = SaveSystem::GetSoundVolume();
      break;
    case SettingsSliderKind::MusicVolume:
      stored = SaveSystem::GetMusicVolume();
      break;
    case SettingsSliderKind::CameraSmoothing:
      stored = SaveSystem::GetCameraSmoothing(kDefaultSmoothing);
      break;
  }
  // The position is set silently and before the listener is added, so opening the panel writes
  // nothing to the store.
  slider->SetValueWithoutNotify(ToSlider(setting, stored));
  ShowValue(stored);
  slider->onValueChanged.AddListener([this](float v) { Store(v); });
}

void SettingsSlider::Store(float sliderValue) {
  const float value = FromSlider(setting, sliderValue);
  switch (setting) {
    case SettingsSliderKind::SoundVolume:
      SaveSystem::SetSoundVolume(value);
      // The sound volume is also handed straight to the listener; the other two kinds are only
      // stored here.
      AudioListener::SetMasterVolume(value);
      break;
    case SettingsSliderKind::MusicVolume:
      SaveSystem::SetMusicVolume(value);
      break;
    case SettingsSliderKind::CameraSmoothing:
      SaveSystem::SetCameraSmoothing(value);
      break;
  }
  ShowValue(value);
}

void SettingsSlider::ShowValue(float stored) {
  ui::Text* text = valueText.get();
  if (!text) return;
  char buffer[16];
  // Volumes are rounded, not cut off: 0.796 shows as "80%".
  if (setting == SettingsSliderKind::CameraSmoothing)
    std::snprintf(buffer, sizeof buffer, "%.2f s", static_cast<double>(stored));
  else
    std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(std::lround(stored * 100)));
  text->text = buffer;
}

}  // namespace pl
