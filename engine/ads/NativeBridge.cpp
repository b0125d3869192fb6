/*
 * Passes calls by name to the installed bridge and carries reports back to a component of the
 * active scene. Call and CallArg trace the method, then hand it to OnCall. Report goes the other
 * way: it finds the receiver type by name, searches the scene for a live component of it and runs
 * the named operation there. The bridge, the receiver name and the interstitial switch are
 * process-wide, so they outlast a scene.
 */
#include "engine/ads/NativeBridge.h"

#include "engine/ads/DesktopBridge.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace pl {
namespace {

struct BridgeState {
  std::unique_ptr<NativeBridge> bridge;
  std::string receiver;
};

BridgeState& Bridge() {
  static BridgeState state;
  return state;
}

// The first live component of `type` on an object active in the hierarchy, depth first.
Component* FindReceiver(const SceneObject& o, const ComponentType& type) {
  // An inactive object ends the search of its whole subtree.
  if (!o.activeInHierarchy()) return nullptr;
  for (const auto& c : o.components()) {
    // Types are compared by address, so a component matches on its exact registered type.
    if (&c->type() == &type && !c->destroyRequested()) return c.get();
  }
  for (SceneObject* child : o.children()) {
    if (Component* c = FindReceiver(*child, type)) return c;
  }
  return nullptr;
}

void TraceReport(std::string_view operation, bool delivered) {
  Trace::Write("bridge",
               {{"report", operation}, {"receiver", Bridge().receiver}, {"delivered", delivered}});
}

}  // namespace

void NativeBridge::Install(std::unique_ptr<NativeBridge> bridge) {
  // Destroys the bridge held before, so a reference from Current must not be kept across this
  // call.
  Bridge().bridge = std::move(bridge);
}

NativeBridge& NativeBridge::Current() {
  BridgeState& s = Bridge();
  if (!s.bridge) s.bridge = std::make_unique<DesktopBridge>();
  return *s.bridge;
}

bool NativeBridge::Call(std::string_view method) {
  Trace::Write("bridge", {{"method", method}});
  return OnCall(method, nullptr);
}

bool NativeBridge::CallArg(std::string_view method, std::string_view arg) {
  Trace::Write("bridge", {{"method", method}, {"arg", arg}});
  // The pointer is to a parameter of this call; an OnCall that needs the text later has to copy
  // it.
  return OnCall(method, &arg);
}

void NativeBridge::SetReceiver(std::string_view componentType) {
  Bridge().receiver = std::string(componentType);
}

const std::string& NativeBridge::receiver() {
  return Bridge().receiver;
}

bool NativeBridge::Report(std::string_view operation) {
  const std::string& name = Bridge().receiver;
  Scene* scene = SceneManager::ActiveScene();
  const ComponentType* type = name.empty() ? nullptr : ComponentRegistry::Find(name);
  Component* target = nullptr;
  if (scene && type) {
    for (SceneObject* root : scene->roots()) {
      if ((target = FindReceiver(*root, *type))) break;
    }
  }
  // Looked up even when no target was found, so the warnings below can tell a missing operation
  // from a missing receiver.
  const std::function<void(Component&)>* method = type ? type->FindMethod(operation) : nullptr;
  if (!target || !method) {
    TraceReport(operation, false);
    if (name.empty()) {
      Log::Warning("Advert report {} dropped: no receiver is set", operation);
    } else if (!type) {
      Log::Warning("Advert report {} dropped: no component type \"{}\"", operation, name);
    } else if (!method) {
      Log::Warning("Advert report {} dropped: {} has no such operation", operation, name);
    } else {
      Log::Warning("Advert report {} dropped: scene \"{}\" has no active {}", operation,
                   SceneManager::ActiveSceneName(), name);
    }
    return false;
  }
  // Written before the operation runs, so records the operation writes itself come after this one.
  TraceReport(operation, true);
  scene->Guard(*target, "advert report", [&] { (*method)(*target); });
  // True means the operation was found and handed to Guard, not that it succeeded.
  return true;
}

namespace {
bool g_interstitialsWanted = false;
}  // namespace

void NativeBridge::SetInterstitialsWanted(bool wanted) {
  g_interstitialsWanted = wanted;
}

bool NativeBridge::interstitialsWanted() {
  return g_interstitialsWanted;
}

}  // namespace pl
