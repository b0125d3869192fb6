#include "game/controls/SpeedDisplay.h"

#include <charconv>
#include <cmath>

#include "engine/physics/VehicleController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(SpeedDisplay)

namespace {

void WriteNumber(ui::Text& text, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.text.assign(digits, end);
}

}  // namespace

void SpeedDisplay::Describe(Fields<SpeedDisplay>& f) {
  f.Field("limitText", &SpeedDisplay::limitText);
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
  ui::Text* text = _text.get();
  const VehicleController* car = _vehicle.get();
  if (!text || !car) return;
  const int kmh = static_cast<int>(std::lround(car->speed()));
  if (kmh == _shown) return;
  WriteNumber(*text, kmh);
  _shown = kmh;
}

}  // namespace pl
