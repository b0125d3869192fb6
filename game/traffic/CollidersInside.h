// The colliders inside a trigger volume, followed without allocating: up to N one by one (so
// that one switched off or destroyed inside can be dropped, as it never exits), the rest only
// counted and released by their exits. The sensors of the traffic and the zebra crossings
// keep one each.
#pragma once

#include <array>
#include <cstddef>

#include "engine/physics/Collider.h"
#include "engine/scene/Handle.h"

namespace pl {

template <size_t N>
class CollidersInside {
 public:
  // Once per collider: a second enter of one already followed changes nothing.
  void Enter(Collider& c) {
    for (size_t i = 0; i < _count; ++i)
      if (_inside[i] == &c) return;
    if (_count < N) {
      _inside[_count++].Reset(&c);
    } else {
      ++_untracked;
    }
  }
  void Exit(const Collider& c) {
    for (size_t i = 0; i < _count; ++i) {
      if (_inside[i] == &c) {
        Remove(i);
        return;
      }
    }
    if (_untracked > 0) --_untracked;
  }
  // Forgets the followed colliders that were switched off or destroyed inside.
  void DropGone() {
    for (size_t i = 0; i < _count;) {
      const Collider* c = _inside[i].get();
      if (!c || !c->isActiveAndEnabled()) {
        Remove(i);
      } else {
        ++i;
      }
    }
  }
  void Clear() {
    for (size_t i = 0; i < _count; ++i) _inside[i].Reset();
    _count = 0;
    _untracked = 0;
  }
  int count() const { return static_cast<int>(_count) + _untracked; }

 private:
  void Remove(size_t i) {
    _inside[i] = _inside[--_count];
    _inside[_count].Reset();
  }

  std::array<Handle<Collider>, N> _inside{};
  size_t _count = 0;
  int _untracked = 0;  // beyond N
};

}  // namespace pl
