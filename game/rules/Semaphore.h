// One traffic light of a junction. It shows its state by the lamp picture on material 1 of its
// renderer (red on top, amber in the middle, green at the bottom, the unlit lamps dark) and, in
// the flickering states, by toggling the "_EMISSION" glow of material 0. While it is red it
// switches on the traffic stop zone and the red-light check volume at its stop line. The
// junction controller (SemaphoreManager) sets its state; traffic reads the stop zone.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/rules/SemaphoreState.h"

namespace pl {

class MeshRenderer;
template <typename T>
class Fields;

class Semaphore : public Component {
 public:
  // Lamp pictures: built-in texture names (lampRed, lampYellow, lampRedYellow, lampGreen).
  std::string _red, _orange, _redAndOrange, _green;
  SemaphoreState _state = SemaphoreState::OrangeFlickering;
  SemaphoreDirection _direction = SemaphoreDirection::Disabled;
  float _orangeFlickeringInterval = 1.5f;       // seconds of game time between glow toggles
  float _greenFlickeringInterval = 0.75f;       // seconds of game time between glow toggles
  Handle<SceneObject> _stopArea;                // traffic stop zone (tag "StopArea"), optional
  Handle<SceneObject> _stopAreaSemaphoreCheck;  // red-light check volume, optional
  Handle<MeshRenderer> _meshRenderer;           // own renderer, taken on creation
  bool _isFlickeringAllowed = false;            // the current state flickers
  float _flickeringInterval = 10;  // seconds: the glow routine's sleep; set by flickering states

  // Stores the state, shows it and switches the stop volumes on exactly while it is Red.
  void SetState(SemaphoreState state);
  SemaphoreState GetState() const { return _state; }
  SemaphoreDirection GetDirection() const { return _direction; }
  // Applies the look of the current state.
  void SemaphoreUpdate();
  // A steady look: the lamp picture only.
  void SetColor(const std::string& image);
  // A flickering look: the lamp picture and the glow routine's period.
  void SetColor(const std::string& image, float flickeringInterval);

  static void Describe(Fields<Semaphore>& f);
  void Awake() override;
  void Start() override;

 private:
  // The glow routine: toggles the glow while flickering is allowed, then sleeps.
  Routine Flickering();
  void SetLampPicture(const std::string& image);
};

}  // namespace pl
