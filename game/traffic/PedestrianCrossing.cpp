#include "game/traffic/PedestrianCrossing.h"

#include "engine/physics/Collider.h"
#include "game/traffic/Pedestrian.h"

namespace pl {

PL_COMPONENT(PedestrianCrossing)

void PedestrianCrossing::OnDisable() {
  for (size_t i = 0; i < _count; ++i) _inside[i].Reset();
  _count = 0;
  _untracked = 0;
}

int PedestrianCrossing::carCount() {
  for (size_t i = 0; i < _count;) {
    const Collider* c = _inside[i].get();
    if (!c || !c->isActiveAndEnabled()) {
      _inside[i] = _inside[--_count];
      _inside[_count].Reset();
    } else {
      ++i;
    }
  }
  return static_cast<int>(_count) + _untracked;
}

void PedestrianCrossing::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("People")) {
    if (Pedestrian* person = other.GetComponentInParent<Pedestrian>()) person->ArriveAt(*this);
    return;
  }
  if (!IsCar(other.tag())) return;
  for (size_t i = 0; i < _count; ++i)
    if (_inside[i] == &other) return;
  if (_count < kTracked) {
    _inside[_count++].Reset(&other);
  } else {
    ++_untracked;
  }
}

void PedestrianCrossing::OnTriggerExit(Collider& other) {
  if (!IsCar(other.tag())) return;
  for (size_t i = 0; i < _count; ++i) {
    if (_inside[i] == &other) {
      _inside[i] = _inside[--_count];
      _inside[_count].Reset();
      return;
    }
  }
  if (_untracked > 0) --_untracked;
}

}  // namespace pl
