// The one rule for scene singletons (`instance`): a newcomer registers itself unless a
// different live instance is registered, in which case it destroys its own scene object and
// the registration stays. A registration whose component died with its scene counts as empty,
// because the slot is a Handle.
//
//   static inline Handle<StaticHelper> instance;
//   void Awake() override { if (!ClaimSingleton(instance, this)) return; ... }
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"

namespace pl {

template <typename T>
bool ClaimSingleton(Handle<T>& slot, T* self) {
  T* current = slot.get();
  if (current && current != self && !current->destroyRequested()) {
    self->scene().Destroy(self->gameObject());
    return false;
  }
  slot.Reset(self);
  return true;
}

}  // namespace pl
