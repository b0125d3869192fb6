/*
 * Moves _front backwards on a push and forwards on a pop, so poses stay in place.
 */
#include "game/level/RewindBuffer.h"

namespace pl {

RewindBuffer::RewindBuffer(size_t capacity) : _slots(capacity) {}

const RewindStructure& RewindBuffer::operator[](size_t index) const {
  return _slots[(_front + index) % _slots.size()];
}

void RewindBuffer::PushFront(const RewindStructure& pose) {
  const size_t n = _slots.size();
  if (n == 0) return;
  // Adding n first avoids unsigned wrap-around: with n = 251, slot 0 steps to 250.
  _front = (_front + n - 1) % n;
  _slots[_front] = pose;  // over the oldest when full
  if (_count < n) ++_count;
}

void RewindBuffer::PopFront() {
  if (_count == 0) return;
  _front = (_front + 1) % _slots.size();
  --_count;
}

}  // namespace pl
