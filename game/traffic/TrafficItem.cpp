#include "game/traffic/TrafficItem.h"

#include "engine/path/PathFollower.h"
#include "game/core/Events.h"

namespace pl {

PL_COMPONENT(TrafficItem)

void TrafficItem::Describe(Fields<TrafficItem>& f) {
  f.Listen(Events::RestartByCollision, &TrafficItem::StopTraffic);
  f.Listen(Events::StopGame, &TrafficItem::StopTraffic);
  // Nothing may drive into a parked car and open the crash dialog over the result.
  f.Listen(Events::SuccessfulParking, &TrafficItem::StopTraffic);
  f.Listen(Events::StartRewind, &TrafficItem::StartTraffic);
  f.Listen(Events::ResumeGame, &TrafficItem::StartTraffic);
}

void TrafficItem::Awake() {
  _pathFollower = GetComponent<PathFollower>();
}

void TrafficItem::StopTraffic() {
  if (PathFollower* f = _pathFollower.get()) f->Pause();
}

void TrafficItem::StartTraffic() {
  if (PathFollower* f = _pathFollower.get()) f->Resume();
}

}  // namespace pl
