#include "game/core/EventManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/Component.h"
#include "engine/scene/Subscriptions.h"
#include "game/core/Events.h"

namespace pl {
namespace {

using HandlerList = std::vector<EventHandler>;
// Lists are immutable once in the table; a change builds a new list and swaps it in.
using ListPtr = std::unique_ptr<const HandlerList>;

// Event names to handler lists: open addressing with linear probing in a power-of-two array,
// so a lookup is one hash, a mask and usually one comparison. Lookups take a string_view and
// never build a string (which would allocate for names beyond the small-string buffer).
class NameTable {
 public:
  // The list stored under `name`, or nullptr.
  const ListPtr* Find(std::string_view name) const {
    if (_slots.empty()) return nullptr;
    const Slot& s = _slots[Probe(name, Hash(name))];
    return s.list ? &s.list : nullptr;
  }
  ListPtr* Find(std::string_view name) {
    return const_cast<ListPtr*>(std::as_const(*this).Find(name));
  }

  // Stores a list under a name that is not present.
  void Insert(std::string_view name, ListPtr list) {
    if ((_used + 1) * 4 > _slots.size()) Grow();
    size_t hash = Hash(name);
    Slot& s = _slots[Probe(name, hash)];
    s.name.assign(name);
    s.hash = hash;
    s.list = std::move(list);
    ++_used;
  }

  // Removes a present name and hands back its list.
  ListPtr Erase(std::string_view name) {
    const size_t mask = _slots.size() - 1;
    size_t hole = Probe(name, Hash(name));
    ListPtr list = std::move(_slots[hole].list);
    // Backward-shift deletion: pull later members of the probe run into the hole so that no
    // run is ever broken by an empty slot.
    for (size_t j = (hole + 1) & mask; _slots[j].list; j = (j + 1) & mask) {
      size_t home = _slots[j].hash & mask;
      bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (stays) continue;
      _slots[hole] = std::move(_slots[j]);
      hole = j;
    }
    _slots[hole].list.reset();
    _slots[hole].name.clear();
    --_used;
    return list;
  }

 private:
  struct Slot {
    std::string name;
    size_t hash = 0;
    ListPtr list;  // empty slot when null
  };

  // Inline multiply-xor over 8-byte words, cheaper for names this short than the library's
  // out-of-line byte hash. Only lookup speed depends on its quality.
  static size_t Hash(std::string_view name) {
    const char* p = name.data();
    size_t n = name.size();
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    auto mix = [&h](uint64_t w) {
      h = (h ^ w) * 0xff51afd7ed558ccdull;
      h ^= h >> 32;
    };
    for (; n >= 8; p += 8, n -= 8) mix(Load(p, 8));
    if (n > 0) mix(name.size() >= 8 ? Load(p + n - 8, 8) : Load(p, n));
    return static_cast<size_t>(h);
  }
  static uint64_t Load(const char* p, size_t n) {
    uint64_t w = 0;
    if (n == 8) {
      std::memcpy(&w, p, 8);
    } else {
      for (size_t i = 0; i < n; ++i) w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return w;
  }

  // The slot holding `name`, or the empty slot where it would go. The array is kept at most a
  // quarter full, so runs stay short and an empty slot always ends the search.
  size_t Probe(std::string_view name, size_t hash) const {
    const size_t mask = _slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = _slots[i];
      if (!s.list || (s.hash == hash && s.name == name)) return i;
    }
  }

  void Grow() {
    std::vector<Slot> old = std::exchange(_slots, {});
    _slots.resize(std::max<size_t>(16, old.size() * 2));
    for (Slot& s : old) {
      if (!s.list) continue;
      _slots[Probe(s.name, s.hash)] = std::move(s);
    }
  }

  std::vector<Slot> _slots;
  size_t _used = 0;
};

struct EventTable {
  std::mutex lock;
  NameTable entries;
  // Lists replaced while a dispatch runs stay alive here until the outermost dispatch ends, so
  // every dispatch runs the list it looked up without taking a reference count per raise.
  std::vector<ListPtr> retired;
  int dispatchDepth = 0;

  // Takes a list just replaced in the table. Returns it when no dispatch runs, for the caller
  // to free once it has let go of the lock: a callable's captures may unregister on
  // destruction.
  ListPtr Retire(ListPtr list) {
    if (dispatchDepth == 0) return list;
    retired.push_back(std::move(list));
    return nullptr;
  }
};

// Created on first use and never destroyed: a scene still loaded at exit is torn down by a
// static destructor, and its components unregister through this table while that runs.
union ImmortalTable {
  EventTable table;
  ImmortalTable() : table() {}
  ~ImmortalTable() {}
};

EventTable& Table() {
  static ImmortalTable _eventTable;
  return _eventTable.table;
}

// Subscriptions declared in a component's Describe are made and removed by the scene through
// these hooks; linking the game installs them.
[[maybe_unused]] const bool kHooksInstalled = [] {
  SubscriptionHooks::Install(
      [](const Subscription& s, Component& c) {
        EventManager::StartListening(s.channel, EventHandler::Declared(&c, &s));
      },
      [](const Subscription& s, Component& c) {
        EventManager::StopListening(s.channel, EventHandler::Declared(&c, &s));
      });
  return true;
}();

#ifndef NDEBUG
// Development builds point out a game event raised while nothing listens to it: usually a
// listener that is not enabled yet, or a subscription declared on the wrong event. Once per
// name, so an event raised every frame cannot flood the log; only the unheard path pays.
std::array<bool, Events::All.size()> g_warnedUnheard{};

void WarnUnheard(std::string_view name) {
  auto& warned = g_warnedUnheard;
  for (size_t i = 0; i < Events::All.size(); ++i) {
    if (Events::All[i] != name) continue;
    if (!std::exchange(warned[i], true))
      Log::Warning("{} was raised but nothing listens to it (reported once)", name);
    return;
  }
}
#endif

}  // namespace

EventHandler EventHandler::Declared(Component* target, const Subscription* declaration) {
  EventHandler h;
  Object* base = target;
  h._target = base;
  h._kind = &kDeclaredKind;
  static_assert(sizeof declaration <= sizeof h._member);
  std::memcpy(h._member, &declaration, sizeof declaration);
  h._invoke = &InvokeDeclared;
  h._life.Reset(base);
  h._tracked = true;
  return h;
}

void EventHandler::InvokeDeclared(const EventHandler& h) {
  const Subscription* declaration = nullptr;
  std::memcpy(&declaration, h._member, sizeof declaration);
  Object* base = static_cast<Object*>(const_cast<void*>(h._target));
  declaration->call(static_cast<Component&>(*base));
}

void EventManager::StartListening(std::string_view eventName, EventHandler handler) {
  EventTable& t = Table();
  ListPtr dropped;  // freed after the lock is released
  std::lock_guard guard(t.lock);
  ListPtr* current = t.entries.Find(eventName);
  auto next = std::make_unique<HandlerList>();
  if (current) {
    next->reserve((*current)->size() + 1);
    for (const EventHandler& h : **current) {
      if (!h.expired()) next->push_back(h);
    }
  }
  next->push_back(std::move(handler));
  if (current) {
    dropped = t.Retire(std::exchange(*current, std::move(next)));
  } else {
    t.entries.Insert(eventName, std::move(next));
  }
}

void EventManager::StopListening(std::string_view eventName, const EventHandler& handler) {
  EventTable& t = Table();
  ListPtr dropped;  // freed after the lock is released
  std::lock_guard guard(t.lock);
  ListPtr* entry = t.entries.Find(eventName);
  if (!entry) return;
  const HandlerList& current = **entry;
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
  auto next = std::make_unique<HandlerList>();
  next->reserve(current.size());
  for (size_t i = 0; i < current.size(); ++i) {
    if (i != found && !current[i].expired()) next->push_back(current[i]);
  }
  if (next->empty()) {
    dropped = t.Retire(t.entries.Erase(eventName));
  } else {
    dropped = t.Retire(std::exchange(*entry, std::move(next)));
  }
}

void EventManager::Trigger(std::string_view eventName) {
  Log::Info("Call {} event.", eventName);
  if (Trace::Enabled()) Trace::Write("event", {{"name", eventName}});
  // No lock: registrations come from this same thread, and the list looked up here is kept
  // alive and unchanged for the whole dispatch (see EventTable::retired).
  EventTable& t = Table();
  const ListPtr* entry = t.entries.Find(eventName);
  if (!entry) {
#ifndef NDEBUG
    WarnUnheard(eventName);
#endif
    return;
  }
  const HandlerList& list = **entry;
  struct Depth {
    EventTable& t;
    explicit Depth(EventTable& table) : t(table) { ++t.dispatchDepth; }
    ~Depth() {
      if (--t.dispatchDepth != 0 || t.retired.empty()) return;
      std::vector<ListPtr> done;
      {
        std::lock_guard guard(t.lock);
        done.swap(t.retired);
      }
    }
  } depth(t);
  for (const EventHandler& handler : list) handler();
}

void EventManager::ForgetUnheardWarnings() {
#ifndef NDEBUG
  g_warnedUnheard = {};
#endif
}

bool EventManager::Contains(std::string_view eventName) {
  EventTable& t = Table();
  std::lock_guard guard(t.lock);
  return t.entries.Find(eventName) != nullptr;
}

size_t EventManager::ListenerCount(std::string_view eventName) {
  EventTable& t = Table();
  std::lock_guard guard(t.lock);
  const ListPtr* entry = t.entries.Find(eventName);
  return entry ? (*entry)->size() : 0;
}

}  // namespace pl
