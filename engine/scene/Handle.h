// A non-owning reference to a scene object or component that reads empty once its target is
// destroyed (with its scene, or by Destroy at the end of a frame). Components keep these
// instead of raw pointers across frames.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace pl {

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) { Reset(target); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) {
    Reset(other.get());
  }

  T* get() const { return _life.expired() ? nullptr : _ptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void Reset(T* target = nullptr) {
    _ptr = target;
    if (target) {
      _life = static_cast<const Object*>(target)->_life;
    } else {
      _life.reset();
    }
  }

 private:
  T* _ptr = nullptr;
  std::weak_ptr<const char> _life;
};

}  // namespace pl
