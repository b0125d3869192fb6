// Subscriptions a component type declares once in its Describe (`f.Listen(channel, &T::Handler)`):
// the engine makes each one just before the component's OnEnable and removes it just before its
// OnDisable (so also when an enabled component is destroyed or its scene unloads). The engine
// knows no channels: whoever owns them (the game's event bus) installs the two hooks that add
// and remove a registration. A type that declares subscriptions with no hooks installed is a
// programming error, logged once per component.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pl {

class Component;

// One declared subscription: a channel name and the handler it runs on the component.
struct Subscription {
  std::string channel;
  std::function<void(Component&)> call;
};

class SubscriptionHooks {
 public:
  // Both hooks get the declaration (its address is stable for the program's life, so it can
  // serve as an identity) and the component that declared it.
  using Hook = void (*)(const Subscription&, Component&);
  static void Install(Hook subscribe, Hook unsubscribe);
  static bool installed();

  // Called by the scene around OnEnable and OnDisable.
  static void SubscribeAll(Component& c);
  static void UnsubscribeAll(Component& c);
};

}  // namespace pl
