// The pose history of one rewinding object: a ring of fixed capacity, newest first. Recording
// pushes at the front and drops the oldest once full; rewinding takes from the front. Its
// storage is allocated once, so neither step allocates.
#pragma once

#include <cstddef>
#include <vector>

#include "game/level/RewindStructure.h"

namespace pl {

class RewindBuffer {
 public:
  explicit RewindBuffer(size_t capacity = 0);

  size_t capacity() const { return _slots.size(); }
  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }

  // Index 0 is the newest pose, size() - 1 the oldest. Requires index < size().
  const RewindStructure& operator[](size_t index) const;
  const RewindStructure& Front() const { return (*this)[0]; }

  // Adds the newest pose; with the ring full the oldest one goes. A zero-capacity ring keeps
  // nothing.
  void PushFront(const RewindStructure& pose);
  // Removes the newest pose; nothing happens when empty.
  void PopFront();
  void Clear() { _count = 0; }

 private:
  std::vector<RewindStructure> _slots;
  size_t _front = 0;  // slot of the newest pose
  size_t _count = 0;
};

}  // namespace pl
