// The game's broadcast channel: a component raises an event by name and every handler then
// registered under that name runs at once, in registration order, before Trigger returns.
// A component declares its subscriptions once in Describe (`f.Listen(Events::StopGame,
// &SteeringFix::Hide)`); the scene makes them just before OnEnable and removes them just before
// OnDisable, through hooks this bus installs (engine/scene/Subscriptions.h). StartListening and
// StopListening remain for registrations made from code: a callable, or a hand-made pair.
// Trigger allocates nothing: the name is looked up as a string_view, and the list it runs is
// never edited in place (a registration change swaps in a new list), so nothing is copied.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>

#include "game/core/EventHandler.h"

namespace pl {

class EventManager {
 public:
  EventManager() = delete;

  // Appends to the name's list. Changes made during a dispatch apply from the next raise on.
  static void StartListening(std::string_view eventName, EventHandler handler);
  // Removes the last registration equal to `handler` and drops the name once its list is
  // empty; unknown names and handlers are ignored. Both calls also sweep out registrations
  // whose target has been destroyed.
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
  // A callable under a key of the caller's (only its address counts).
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
  // A development build (no NDEBUG) also warns, once per name, when one of Events::All is
  // raised while nothing listens to it.
  static void Trigger(std::string_view eventName);
  // Lets every name warn once more (for tests).
  static void ForgetUnheardWarnings();

  // Whether the table holds an entry for the name (it does exactly while a handler is
  // registered), and how many registrations it has.
  static bool Contains(std::string_view eventName);
  static size_t ListenerCount(std::string_view eventName);
};

}  // namespace pl
