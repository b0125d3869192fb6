#include "game/controls/SpeedDisplay.h"

#include <charconv>
#include <cmath>

#include "engine/physics/VehicleController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/controls/PlayerVehicle.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(SpeedDisplay)

void SpeedDisplay::Describe(Fields<SpeedDisplay>& f) {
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
  ui::Text* text = _text.get();
  const VehicleController* car = _vehicle.get();
  if (!text || !car) return;
  const int kmh = static_cast<int>(std::lround(car->speed()));
  if (kmh == _shown) return;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, kmh).ptr;
  text->text.assign(digits, end);
  _shown = kmh;
}

}  // namespace pl
