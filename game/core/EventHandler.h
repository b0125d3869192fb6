// One registration on the event bus: a target object with a parameterless member, or a
// callable under a key its owner chooses. EventManager stores these; subscribers build them
// (usually through EventManager's StartListening/StopListening overloads).
#pragma once

#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace pl {

class Component;
struct Subscription;

// Two handlers are equal when they name the same (target, member) pair, or the same key,
// whatever callable they carry: OnDisable builds a fresh value for the pair it registered in
// OnEnable and that removes the registration.
class EventHandler {
 public:
  template <typename T, typename B>
  requires std::is_base_of_v<B, T>
  static EventHandler Member(T* target, void (B::*member)()) {
    static_assert(sizeof member == kMemberSize);
    EventHandler h;
    B* base = target;
    h._target = base;
    h._kind = &KindOf<B>;
    std::memcpy(h._member, &member, sizeof member);
    h._invoke = &InvokeMember<B>;
    if constexpr (std::is_base_of_v<Object, B>) {
      // A target destroyed without unregistering is skipped instead of called through a
      // dangling pointer.
      h._life.Reset(base);
      h._tracked = true;
    }
    return h;
  }

  // `key` is an identity only (never dereferenced); the same key unregisters it.
  static EventHandler Callable(const void* key, std::function<void()> fn) {
    EventHandler h;
    h._target = key;
    h._kind = &kCallableKind;
    h._fn = std::move(fn);
    h._invoke = &InvokeCallable;
    return h;
  }

  // A subscription `target` declared in its type's Describe (Fields::Listen). The declaration's
  // address tells apart the several subscriptions of one component. Defined in EventManager.cpp.
  static EventHandler Declared(Component* target, const Subscription* declaration);

  bool operator==(const EventHandler& o) const {
    return _target == o._target && _kind == o._kind &&
           std::memcmp(_member, o._member, sizeof _member) == 0;
  }

  // The target was a scene object or component that has been destroyed since.
  bool expired() const { return _tracked && !_life; }

  void operator()() const {
    if (expired()) return;
    _invoke(*this);
  }

 private:
  EventHandler() = default;

  template <typename B>
  static void InvokeMember(const EventHandler& h) {
    void (B::*member)();
    std::memcpy(&member, h._member, sizeof member);
    (static_cast<B*>(const_cast<void*>(h._target))->*member)();
  }
  static void InvokeCallable(const EventHandler& h) { h._fn(); }
  static void InvokeDeclared(const EventHandler& h);

  // One address per target class keeps members of unrelated classes apart even when their
  // member pointers have the same bits. Mutable, so the linker never folds two of them.
  template <typename B>
  static inline char KindOf = 0;
  static inline char kCallableKind = 0;
  static inline char kDeclaredKind = 0;

  static constexpr size_t kMemberSize = sizeof(void(Object::*)());

  // What a dispatch reads comes first, side by side.
  void (*_invoke)(const EventHandler&) = nullptr;
  const void* _target = nullptr;
  alignas(void*) unsigned char _member[kMemberSize] = {};
  Handle<const Object> _life;
  bool _tracked = false;
  const char* _kind = nullptr;
  std::function<void()> _fn;
};

}  // namespace pl
