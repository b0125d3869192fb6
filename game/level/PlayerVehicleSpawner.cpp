/*
 * Turns a type string into a vehicle in the scene. The string is parsed to a number, the number
 * picks one of four templates, and the copy is placed under _parentForSpawn, switched on and kept
 * in the static _vehicle before the spawn event goes out. Bad text is only logged, while a missing
 * template throws.
 */
#include "game/level/PlayerVehicleSpawner.h"

#include <charconv>
#include <optional>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/level/CarManager.h"
#include "game/level/VehicleType.h"

namespace pl {
namespace {

// A member name, exactly as spelt, or a whole decimal number (any value, named
// or not).
std::optional<int> ParseVehicleType(std::string_view text) {
  int named = EnumInfoOf(VehicleType{}).Find(text);
  if (named >= 0) return named;
  int value = 0;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(text.data(), last, value);
  // from_chars stops at the first character it can't use, so the end check rejects "3x"; "-1"
  // parses and is left for the caller to sort out.
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace

PL_COMPONENT(PlayerVehicleSpawner)

void PlayerVehicleSpawner::Describe(Fields<PlayerVehicleSpawner>& f) {
  f.Field("_carTemplate", &PlayerVehicleSpawner::_carTemplate);
  f.Field("_forkliftTemplate", &PlayerVehicleSpawner::_forkliftTemplate);
  f.Field("_busTemplate", &PlayerVehicleSpawner::_busTemplate);
  f.Field("_truckTemplate", &PlayerVehicleSpawner::_truckTemplate);
  f.Field("_parentForSpawn", &PlayerVehicleSpawner::_parentForSpawn);
}

void PlayerVehicleSpawner::SpawnVehicle(std::string_view vehicleTypeString) {
  std::optional<int> type = ParseVehicleType(vehicleTypeString);
  if (!type) {
    Log::Error("Parse: Can't convert {} to enum, please check the spell.", vehicleTypeString);
    return;
  }
  const TemplateRef* chosen = nullptr;
  switch (static_cast<VehicleType>(*type)) {
    case VehicleType::Car:
      chosen = &_carTemplate;
      break;
    case VehicleType::Forklift:
      chosen = &_forkliftTemplate;
      break;
    case VehicleType::Bus:
      chosen = &_busTemplate;
      break;
    case VehicleType::Truck:
      chosen = &_truckTemplate;
      break;
    // Numbers such as 99 end here without a log line, and _vehicle still refers to the vehicle
    // spawned before.
    default:
      return;
  }
  if (chosen->empty()) {
    throw ContentError(gameObject().Path() + ": PlayerVehicleSpawner has no template for " +
                       EnumName(static_cast<VehicleType>(*type)));
  }
  SceneObject& vehicle = scene().Instantiate(chosen->name, _parentForSpawn.get());
  vehicle.SetActive(true);
  // Set before the event is raised, so a listener that calls Vehicle() gets the new car's
  // supervisor.
  _vehicle.Reset(vehicle.GetComponent<CarManager>());
  EventManager::Trigger(Events::PlayerCarSpawned);
}

}  // namespace pl
