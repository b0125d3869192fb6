#include "game/rules/WaitPoint.h"

#include <charconv>
#include <stdexcept>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/level/CarManager.h"
#include "game/level/CheckpointManager.h"
#include "game/level/ParkingZone.h"
#include "game/level/TriggerAction.h"
#include "game/level/VehicleSelection.h"

namespace pl {

PL_COMPONENT(WaitPoint)

void WaitPoint::Describe(Fields<WaitPoint>& f) {
  f.Field("_frontZone", &WaitPoint::_frontZone);
  f.Field("_rearZone", &WaitPoint::_rearZone);
  f.Field("countdownText", &WaitPoint::countdownText);
  f.Field("countdownSeconds", &WaitPoint::countdownSeconds);
  f.Listen(Events::OutOfWaitPoint, &WaitPoint::Stop);
}

void WaitPoint::Awake() {
  SceneObject* parent = gameObject().parent();
  _checkpointManager.Reset(parent ? parent->GetComponent<CheckpointManager>() : nullptr);
}

void WaitPoint::Start() {
  HideText();
  // The zones must fit the car that drives this attempt, as the final bay does.
  VehicleSelection* selection = VehicleSelection::instance();
  CarManager* car = selection ? selection->GetCarManager() : nullptr;
  if (!car) {
    throw std::runtime_error(gameObject().Path() +
                             ": the wait point is sized to the selected vehicle, but the scene "
                             "has no VehicleSelection with a CarManager on that vehicle");
  }
  transform().SetLocalScale(car->ParkingSize());
}

bool WaitPoint::IsShown() const {
  const MeshRenderer* mesh = GetComponent<MeshRenderer>();
  return mesh && mesh->isActiveAndEnabled();
}

void WaitPoint::Update() {
  const ParkingZone* front = _frontZone.get();
  const ParkingZone* rear = _rearZone.get();
  if (front && rear && front->GetState() && rear->GetState()) {
    const StaticHelper* run = StaticHelper::instance();
    if ((run && run->isRewind) || !IsShown() || _eventIsCalled) return;
    _eventIsCalled = true;
    StartWait();
  } else {
    _eventIsCalled = false;
  }
}

void WaitPoint::StartWait() {
  ShowText();
  // Set before the first step is due, so that step shows the full count.
  countdownCounter = countdownSeconds;
  InvokeRepeating([this] { CountDown(); }, 0.0f, 1.0f);
}

void WaitPoint::CountDown() {
  if (ui::Text* text = countdownText.get()) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, countdownCounter).ptr;
    text->text.assign(digits, end);
  }
  countdownCounter -= 1;
  if (countdownCounter >= 0) return;
  CancelInvoke();
  countdownCounter = countdownSeconds;
  HideText();
  Done();
}

void WaitPoint::Stop() {
  CancelInvoke();
  countdownCounter = countdownSeconds;
  HideText();
}

void WaitPoint::Done() {
  EventManager::Trigger(Events::ManualTriggerCheckpoint);
  // The event is answered by the enabled checkpoint triggers with the checkpoint after the
  // last one passed. That misses a wait point that is the first checkpoint (nothing has been
  // passed yet) or the last (every trigger before it is switched off), so the wait point also
  // reports itself by its own number; when the event has already moved the course on, the
  // manager ignores this second report.
  const int number = TriggerAction::NumberInName(gameObject().name());
  if (CheckpointManager* manager = _checkpointManager.get()) manager->Next(number);
  if (StaticHelper* run = StaticHelper::instance()) run->lastCheckpoint = number;
  gameObject().SetActive(false);
}

void WaitPoint::ShowText() {
  if (ui::Text* text = countdownText.get()) text->gameObject().SetActive(true);
}

void WaitPoint::HideText() {
  if (ui::Text* text = countdownText.get()) text->gameObject().SetActive(false);
}

}  // namespace pl
