/*
 * Hides the volume's mesh at start; when a collider tagged Player enters, puts the limit into the
 * run state and then into the label.
 */
#include "game/rules/SpeedLimit.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(SpeedLimit)

void SpeedLimit::Describe(Fields<SpeedLimit>& f) {
  f.Field("speedLimit", &SpeedLimit::speedLimit);
  f.Field("speedText", &SpeedLimit::speedText);
}

void SpeedLimit::Start() {
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void SpeedLimit::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // The run state and the label are looked up separately, so a scene lacking one still updates the
  // other.
  if (StaticHelper* run = StaticHelper::instance()) run->currentSpeedLimit = speedLimit;
  if (ui::Text* text = speedText.get()) text->text = std::to_string(speedLimit);
}

}  // namespace pl
