// The speedometer of the driving screen: the player's vehicle's speed in whole km/h on the
// text element of its own object, redrawn only when the number changes (no allocation in a
// frame). It looks the vehicle up before the first frame and on "PlayerCarSpawned". Beside it,
// `limitText` shows the speed limit in force (StaticHelper.currentSpeedLimit), likewise. The
// player may choose mph in the settings: then the number (and `unitText`, when set) shows mph,
// read again whenever a setting changes; the limit sign and the rules keep counting in km/h.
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

  Handle<ui::Text> limitText;  // the limit sign of the driving screen, optional

  static void Describe(Fields<SpeedDisplay>& f);
  void Start() override;
  void Update() override;

 private:
  Handle<ui::Text> _text;
  Handle<VehicleController> _vehicle;
  int _shown = -1;       // the number on the display; -1 before the first write
  int _shownLimit = -1;  // km/h on the limit sign; -1 before the first write
  bool _mph = false;
  int _settingsRevision = -1;
};

}  // namespace pl
