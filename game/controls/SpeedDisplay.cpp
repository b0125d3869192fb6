/*
 * Shows the vehicle's speed and the limit in force, remembering the last number written to each
 * text so that unchanged values cost no text update. Update handles the limit first, then the
 * units, then the speed, so a change of units reaches the number in the same frame.
 */
#include "game/controls/SpeedDisplay.h"

#include <charconv>
#include <cmath>

#include "engine/physics/VehicleController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(SpeedDisplay)

namespace {

// Sixteen characters hold any 32-bit int with its sign, at most eleven.
void WriteNumber(ui::Text& text, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.text.assign(digits, end);
}

}  // namespace

void SpeedDisplay::Describe(Fields<SpeedDisplay>& f) {
  f.Field("limitText", &SpeedDisplay::limitText);
  f.Field("unitText", &SpeedDisplay::unitText);
  f.Listen(Events::PlayerCarSpawned, &SpeedDisplay::FindVehicle);
}

void SpeedDisplay::Start() {
  _text.Reset(GetComponent<ui::Text>());
  FindVehicle();
}

void SpeedDisplay::FindVehicle() {
  _vehicle.Reset(PlayerVehicle::Find());
}

void SpeedDisplay::Update() {
  ui::Text* limit = limitText.get();
  const StaticHelper* run = StaticHelper::instance();
  if (limit && run && run->currentSpeedLimit != _shownLimit) {
    WriteNumber(*limit, run->currentSpeedLimit);
    _shownLimit = run->currentSpeedLimit;
  }
  if (_settingsRevision != SaveSystem::SettingsRevision()) {
    _settingsRevision = SaveSystem::SettingsRevision();
    const bool mph = SaveSystem::GetSpeedUnits() == SaveSystem::kUnitsMph;
    // The second test gets the unit label written the first time even when the setting is km/h,
    // which _mph already says.
    if (mph != _mph || _shown < 0) {
      _mph = mph;
      // Forces the number to be rewritten.
      _shown = -1;
      if (ui::Text* unit = unitText.get()) unit->text = mph ? "mph" : "km/h";
    }
  }
  ui::Text* text = _text.get();
  const VehicleController* car = _vehicle.get();
  if (!text || !car) return;
  // At 50 km/h in mph mode, 50 * 0.621371 = 31.07, shown as 31.
  const int value = static_cast<int>(std::lround(car->speed() * (_mph ? kMphPerKmh : 1.0f)));
  if (value == _shown) return;
  WriteNumber(*text, value);
  _shown = value;
}

}  // namespace pl
