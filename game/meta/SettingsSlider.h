// A slider of the settings panel (a scroll bar, left to right): the sound volume, the music
// volume or the follow camera's smoothing. Before its first frame it shows the stored value;
// each move stores the new value at once and applies it: the sound volume to everything heard,
// the music volume to the menu music, the smoothing to the follow camera (each through the
// save store's settings revision). `valueText`, when set, shows the value ("80%", "0.30 s").
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Scrollbar;
class Text;
}  // namespace ui

PL_ENUM(SettingsSliderKind, SoundVolume, MusicVolume, CameraSmoothing)

class SettingsSlider : public Component {
 public:
  // Seconds of smoothing at the slider's ends, and without a stored choice.
  static constexpr float kMinSmoothing = 0.05f;
  static constexpr float kMaxSmoothing = 0.8f;
  static constexpr float kDefaultSmoothing = 0.3f;

  SettingsSliderKind setting = SettingsSliderKind::SoundVolume;
  Handle<ui::Text> valueText;

  static void Describe(Fields<SettingsSlider>& f);
  void Start() override;

  // The slider position (0..1) of a stored value and back.
  static float ToSlider(SettingsSliderKind kind, float stored);
  static float FromSlider(SettingsSliderKind kind, float value);

 private:
  void Store(float sliderValue);
  void ShowValue(float stored);
};

}  // namespace pl
