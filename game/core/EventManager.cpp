#include "game/core/EventManager.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace pl {
namespace {

using HandlerList = std::vector<EventHandler>;
using SharedList = std::shared_ptr<const HandlerList>;

// Lets Trigger look a std::string key up by string_view without building a string, which
// would allocate for any name longer than the small-string buffer.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct EventTable {
  std::mutex lock;
  std::unordered_map<std::string, SharedList, NameHash, std::equal_to<>> entries;
};

EventTable& Table() {
  static EventTable table;
  return table;
}

}  // namespace

void EventManager::StartListening(std::string_view eventName, EventHandler handler) {
  EventTable& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(eventName);
  auto next = std::make_shared<HandlerList>();
  if (it != t.entries.end()) {
    next->reserve(it->second->size() + 1);
    for (const EventHandler& h : *it->second) {
      if (!h.expired()) next->push_back(h);
    }
  }
  next->push_back(std::move(handler));
  // A dispatch in progress keeps its own reference to the list it is running.
  if (it != t.entries.end()) {
    it->second = std::move(next);
  } else {
    t.entries.emplace(std::string(eventName), std::move(next));
  }
}

void EventManager::StopListening(std::string_view eventName, const EventHandler& handler) {
  EventTable& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(eventName);
  if (it == t.entries.end()) return;
  const HandlerList& current = *it->second;
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t found = kNone;
  bool anyExpired = false;
  for (size_t i = current.size(); i-- > 0;) {
    if (current[i].expired()) {
      anyExpired = true;
    } else if (found == kNone && current[i] == handler) {
      found = i;
    }
  }
  if (found == kNone && !anyExpired) return;
  auto next = std::make_shared<HandlerList>();
  next->reserve(current.size());
  for (size_t i = 0; i < current.size(); ++i) {
    if (i != found && !current[i].expired()) next->push_back(current[i]);
  }
  if (next->empty()) {
    t.entries.erase(it);
  } else {
    it->second = std::move(next);
  }
}

void EventManager::Trigger(std::string_view eventName) {
  Log::Info("Call {} event.", eventName);
  Trace::Write("event", {{"name", eventName}});
  // No lock: registrations come from this same thread and replace lists whole, so the list
  // held here stays as it was for the whole dispatch.
  EventTable& t = Table();
  auto it = t.entries.find(eventName);
  if (it == t.entries.end()) return;
  SharedList list = it->second;
  for (const EventHandler& handler : *list) handler();
}

bool EventManager::Contains(std::string_view eventName) {
  EventTable& t = Table();
  std::lock_guard guard(t.lock);
  return t.entries.find(eventName) != t.entries.end();
}

size_t EventManager::ListenerCount(std::string_view eventName) {
  EventTable& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(eventName);
  return it == t.entries.end() ? 0 : it->second->size();
}

}  // namespace pl
