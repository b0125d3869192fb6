// A widget notification (a button's onClick, a scroll bar's onValueChanged): calls bound in
// the scene file, then listeners added in code, in the order they were added. Each call runs
// inside the engine's callback boundary, so a failing listener is logged with the widget's
// object path and the others still run. A listener added while the event is being invoked
// first runs on the next invoke; one removed meanwhile is not called again.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace pl::ui {

using ListenerId = uint32_t;

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Scene-bound parameterless calls ({"target", "component", "method"}); a bound method reads
  // the widget's value itself.
  PersistentCalls persistent;

  ListenerId AddListener(Listener fn) {
    const ListenerId id = ++_nextId;
    (_invoking > 0 ? _added : _listeners).push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (auto* list : {&_listeners, &_added}) {
      for (auto& l : *list) {
        if (l.id == id) l.removed = true;
      }
    }
    Compact();
  }
  // Removes the listeners added in code; the scene-bound calls stay.
  void RemoveAllListeners() {
    for (auto* list : {&_listeners, &_added}) {
      for (auto& l : *list) l.removed = true;
    }
    Compact();
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (const auto* list : {&_listeners, &_added}) {
      for (const auto& l : *list) n += l.removed ? 0 : 1;
    }
    return n;
  }

  // `owner` is the widget (for the error log); `what` names the event ("onClick").
  void Invoke(Component& owner, const char* what, Args... args) {
    for (const PersistentCalls::Call& call : persistent.calls) {
      if (Component* target = call.target.get()) {
        owner.scene().Guard(*target, what, [&] { (*call.method)(*target); });
      }
    }
    ++_invoking;
    const size_t count = _listeners.size();
    for (size_t i = 0; i < count; ++i) {
      if (_listeners[i].removed) continue;
      owner.scene().Guard(owner, what, [&] { _listeners[i].fn(args...); });
    }
    --_invoking;
    if (_invoking == 0) {
      for (auto& l : _added) _listeners.push_back(std::move(l));
      _added.clear();
      Compact();
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    bool removed = false;
  };
  void Compact() {
    if (_invoking > 0) return;  // entries are being called; drop them once the invoke ends
    std::erase_if(_listeners, [](const Entry& e) { return e.removed; });
    std::erase_if(_added, [](const Entry& e) { return e.removed; });
  }

  std::vector<Entry> _listeners;
  std::vector<Entry> _added;  // added during an invoke
  ListenerId _nextId = 0;
  int _invoking = 0;
};

}  // namespace pl::ui

namespace pl {

// In a scene file an event is the array of its bound calls.
template <typename... Args>
struct FieldCodec<ui::UiEvent<Args...>> {
  static void Read(const Json& j, ui::UiEvent<Args...>& out, LoadContext& ctx) {
    FieldCodec<PersistentCalls>::Read(j, out.persistent, ctx);
  }
};

}  // namespace pl
