#include "game/traffic/TrafficItem.h"

#include "engine/path/PathFollower.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(TrafficItem)

void TrafficItem::Awake() {
  _pathFollower = GetComponent<PathFollower>();
}

void TrafficItem::OnEnable() {
  EventManager::StartListening(Events::RestartByCollision, this, &TrafficItem::StopTraffic);
  EventManager::StartListening(Events::StopGame, this, &TrafficItem::StopTraffic);
  // Nothing may drive into a parked car and open the crash dialog over the result.
  EventManager::StartListening(Events::SuccessfulParking, this, &TrafficItem::StopTraffic);
  EventManager::StartListening(Events::StartRewind, this, &TrafficItem::StartTraffic);
  EventManager::StartListening(Events::ResumeGame, this, &TrafficItem::StartTraffic);
}

void TrafficItem::OnDisable() {
  EventManager::StopListening(Events::RestartByCollision, this, &TrafficItem::StopTraffic);
  EventManager::StopListening(Events::StopGame, this, &TrafficItem::StopTraffic);
  EventManager::StopListening(Events::SuccessfulParking, this, &TrafficItem::StopTraffic);
  EventManager::StopListening(Events::StartRewind, this, &TrafficItem::StartTraffic);
  EventManager::StopListening(Events::ResumeGame, this, &TrafficItem::StartTraffic);
}

void TrafficItem::StopTraffic() {
  if (PathFollower* f = _pathFollower.get()) f->Pause();
}

void TrafficItem::StartTraffic() {
  if (PathFollower* f = _pathFollower.get()) f->Resume();
}

}  // namespace pl
