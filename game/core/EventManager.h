// The game's broadcast channel: a component raises an event by name and every handler then
// registered under that name runs at once, in registration order, before Trigger returns.
// Components register in OnEnable and unregister the same (object, member) pairs in OnDisable.
// Trigger allocates nothing: the name is looked up as a string_view and the list it runs is an
// immutable shared list that registration changes replace instead of editing.
#pragma once

#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace pl {

// One registration: a target object with a parameterless member, or a callable under a key the
// caller chooses. Two handlers are equal when they name the same (target, member) pair, or the
// same key, whatever callable they carry; this lets OnDisable build a fresh value for the pair
// it registered in OnEnable.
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

  // One address per target class keeps members of unrelated classes apart even when their
  // member pointers happen to have the same bits.
  // Plain mutable bytes: distinct objects are never folded together by the linker.
  template <typename B>
  static inline char KindOf = 0;
  static inline char kCallableKind = 0;

  static constexpr size_t kMemberSize = sizeof(void(Object::*)());

  const void* _target = nullptr;
  const char* _kind = nullptr;
  alignas(void*) unsigned char _member[kMemberSize] = {};
  void (*_invoke)(const EventHandler&) = nullptr;
  std::function<void()> _fn;
  Handle<const Object> _life;
  bool _tracked = false;
};

class EventManager {
 public:
  EventManager() = delete;

  // Both also drop the entry's registrations whose target has been destroyed.
  static void StartListening(std::string_view eventName, EventHandler handler);
  // Removes the last registration equal to `handler`; unknown names and handlers are ignored.
  static void StopListening(std::string_view eventName, const EventHandler& handler);

  template <typename T, typename B>
  requires std::is_base_of_v<B, T>
  static void StartListening(std::string_view eventName, T* target, void (B::*member)()) {
    StartListening(eventName, EventHandler::Member(target, member));
  }
  template <typename T, typename B>
  requires std::is_base_of_v<B, T>
  static void StopListening(std::string_view eventName, T* target, void (B::*member)()) {
    StopListening(eventName, EventHandler::Member(target, member));
  }
  static void StartListening(std::string_view eventName, const void* key,
                             std::function<void()> fn) {
    StartListening(eventName, EventHandler::Callable(key, std::move(fn)));
  }
  static void StopListening(std::string_view eventName, const void* key) {
    StopListening(eventName, EventHandler::Callable(key, nullptr));
  }

  // Logs "Call <name> event.", writes an `event` trace record and runs the handlers registered
  // under the name when it was looked up. A handler's exception ends the dispatch and reaches
  // the caller.
  static void Trigger(std::string_view eventName);

  // Whether the table holds an entry for the name (it does exactly while a handler is
  // registered), and how many registrations it has.
  static bool Contains(std::string_view eventName);
  static size_t ListenerCount(std::string_view eventName);
};

}  // namespace pl
