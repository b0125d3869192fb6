#include "game/rules/BlinkerArea.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/StaticHelper.h"
#include "game/rules/XpLine.h"

namespace pl {

PL_COMPONENT(BlinkerArea)

void BlinkerArea::Describe(Fields<BlinkerArea>& f) {
  f.Field("_blinkerType", &BlinkerArea::_blinkerType);
  f.Field("correctPoints", &BlinkerArea::correctPoints);
  f.Field("minusPoints", &BlinkerArea::minusPoints);
  f.Field("enableMinusPoints", &BlinkerArea::enableMinusPoints);
}

void BlinkerArea::Start() {
  // The volume is visible in the editor's scenes only; the player never sees it.
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void BlinkerArea::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  _isEntered = true;
  // Only the state at the moment of entry counts: switching on later is too late, and
  // switching off inside the area keeps the award.
  const StaticHelper* run = StaticHelper::instance();
  if (!run) return;
  if ((_blinkerType == BlinkerType::LeftBlinker && run->leftIndicator) ||
      (_blinkerType == BlinkerType::RightBlinker && run->rightIndicator)) {
    wasBlinkerActive = true;
  }
}

void BlinkerArea::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  _isEntered = false;
  if (wasBlinkerActive) {
    XpLine::Book(XpLine::Award(correctPoints, "XP CORRECT BLINKER USAGE"), correctPoints);
  } else if (enableMinusPoints) {
    XpLine::Book(XpLine::Penalty(minusPoints, "XP WRONG BLINKER USAGE"), minusPoints);
  }
  wasBlinkerActive = false;
  HideObject();
}

void BlinkerArea::HideObject() {
  gameObject().SetActive(false);
}

}  // namespace pl
