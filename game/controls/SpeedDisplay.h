// The speedometer of the driving screen: the player's vehicle's speed in whole km/h on the
// text element of its own object, redrawn only when the number changes (no allocation in a
// frame). It looks the vehicle up before the first frame and on "PlayerCarSpawned". The player
// may choose mph in the settings: then the number (and `unitText`, when set) shows mph, read
// again whenever a setting changes; everything else keeps counting in km/h.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class VehicleController;
template <typename T>
class Fields;
namespace ui {
class Text;
}

class SpeedDisplay : public Component {
 public:
  static constexpr float kMphPerKmh = 0.621371f;
  Handle<ui::Text> unitText;  // "km/h" or "mph"; may be unset

  // Looks the player's vehicle up again.
  void FindVehicle();

  static void Describe(Fields<SpeedDisplay>& f);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  Handle<ui::Text> _text;
  Handle<VehicleController> _vehicle;
  int _shown = -1;  // the number on the display; -1 before the first write
  bool _mph = false;
  int _settingsRevision = -1;
};

}  // namespace pl
