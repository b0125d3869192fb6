/*
 * Passes a component's declared subscriptions, one by one, to a pair of hooks held for the whole
 * program. Install must run before the first component with subscriptions is enabled, since
 * declarations met earlier are logged and not retried here.
 */
#include "engine/scene/Subscriptions.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace pl {
namespace {

struct Hooks {
  SubscriptionHooks::Hook subscribe = nullptr;
  SubscriptionHooks::Hook unsubscribe = nullptr;
};

Hooks& Installed() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void SubscriptionHooks::Install(Hook subscribe, Hook unsubscribe) {
  Installed() = {subscribe, unsubscribe};
}

bool SubscriptionHooks::installed() {
  return Installed().subscribe != nullptr;
}

void SubscriptionHooks::SubscribeAll(Component& c) {
  const std::vector<Subscription>& subs = c.type().subscriptions;
  if (subs.empty()) return;
  const Hooks& h = Installed();
  if (!h.subscribe) {
    Log::Error("{}: {} declares subscriptions but no event bus is linked to make them",
               c.gameObject().Path(), c.type().name);
    return;
  }
  for (const Subscription& s : subs) h.subscribe(s, c);
}

void SubscriptionHooks::UnsubscribeAll(Component& c) {
  const std::vector<Subscription>& subs = c.type().subscriptions;
  const Hooks& h = Installed();
  // Returns quietly without a hook, because SubscribeAll has already logged the problem for this
  // component.
  if (subs.empty() || !h.unsubscribe) return;
  for (const Subscription& s : subs) h.unsubscribe(s, c);
}

}  // namespace pl
