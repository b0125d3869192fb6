/*
 * Drives the objects and components of one scene from creation to destruction. A component is
 * awoken, enabled and queued for Start; RunStarts marks it started, and the phase loops call it
 * only while it is enabled and started. Component callbacks go through Guard, so one that throws
 * is logged and the frame goes on. New components stay pending until the next Merge and removed
 * ones leave null holes until a compaction, so callbacks can change the lists while a loop walks
 * them by index. Destroy only flags and queues; FinishFrame does the work.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/ContentReport.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Subscriptions.h"
#include "engine/time/Time.h"

namespace pl {
namespace {

// Lower executionOrder first; ties go to the lower instance id, which is the older component.
// Order 0 with id 9 runs after order -5 with id 12 but before order 0 with id 15. Neither pointer
// may be null.
bool RunsBefore(const Component* a, const Component* b) {
  int oa = a->type().executionOrder, ob = b->type().executionOrder;
  if (oa != ob) return oa < ob;
  return a->instanceId() < b->instanceId();
}

}  // namespace

// ---- phase lists ---------------------------------------------------------------------------

void Scene::PhaseList::Merge() {
  if (pending.empty()) return;
  // Holes must go before the sort, because RunsBefore dereferences what it is given.
  Compact();
  items.insert(items.end(), pending.begin(), pending.end());
  pending.clear();
  std::stable_sort(items.begin(), items.end(), RunsBefore);
}

// Leaves a null in items instead of erasing, so the position of a phase loop that is walking them
// stays right; the loops skip nulls. A component still in pending is not being walked, so it can
// be erased at once.
void Scene::PhaseList::Remove(Component* c) {
  auto it = std::find(items.begin(), items.end(), c);
  if (it != items.end()) {
    *it = nullptr;
    holes = true;
  }
  pending.erase(std::remove(pending.begin(), pending.end(), c), pending.end());
}

void Scene::PhaseList::Compact() {
  if (!holes) return;
  items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
  holes = false;
}

// ---- life of a scene -----------------------------------------------------------------------

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
  Unload();
}

void Scene::Unload() {
  // The flag is not cleared afterwards, so the destructor's call does nothing after an explicit
  // Unload, and a callback that asks for Unload again returns at once.
  if (_unloading) return;
  _unloading = true;
  // Everything is disabled first, then destroyed, then the systems go.
  for (SceneObject* r : std::vector<SceneObject*>(_rootView)) {
    if (r->activeInHierarchy()) Deactivate(*r);
  }
  for (SceneObject* r : std::vector<SceneObject*>(_rootView)) CallOnDestroy(*r);
  for (SceneObject* r : _rootView) UnregisterTree(*r);
  // Frees the objects while the systems still exist, so a component does not outlive a system it
  // used.
  _roots.clear();
  _rootView.clear();
  _systems.clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  auto o = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *o;
  if (parent) {
    parent->AdoptChild(std::move(o), parent->_children.size());
  } else {
    AdoptRoot(std::move(o), _roots.size());
  }
  return ref;
}

SceneObject& Scene::Instantiate(std::string_view templateName, SceneObject* parent,
                                const Json* overrides) {
  return SceneLoader::Instantiate(*this, templateName, parent, overrides);
}

SceneObject& Scene::Instantiate(std::string_view templateName, const Vec3& position,
                                const Quat& rotation, SceneObject* parent) {
  Json o = {{"transform", {}}};
  Vec3 e = math::ToEuler(rotation);
  o["transform"]["position"] = {position.x, position.y, position.z};
  o["transform"]["rotation"] = {e.x, e.y, e.z};
  if (parent) {
    // Position and rotation are world values; the loader takes them as local to the parent.
    Vec3 lp = parent->transform().InverseTransformPoint(position);
    // The local rotation is the inverse of the parent's times the wanted one: a parent turned 90
    // degrees about an axis and a wanted 120 about the same axis leave 30.
    Vec3 le = math::ToEuler(glm::inverse(parent->transform().rotation()) * rotation);
    o["transform"]["position"] = {lp.x, lp.y, lp.z};
    o["transform"]["rotation"] = {le.x, le.y, le.z};
  }
  return SceneLoader::Instantiate(*this, templateName, parent, &o);
}

// Keeps _rootView index for index with _roots, which ReleaseRoot relies on. An index past the end
// is clamped, so the object is appended.
void Scene::AdoptRoot(std::unique_ptr<SceneObject> o, size_t index) {
  o->_parent = nullptr;
  index = std::min(index, _roots.size());
  // The view follows the same insertion, so appending many roots stays linear.
  _rootView.insert(_rootView.begin() + static_cast<std::ptrdiff_t>(index), o.get());
  _roots.insert(_roots.begin() + static_cast<std::ptrdiff_t>(index), std::move(o));
}

std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject* o) {
  auto it = std::find_if(_roots.begin(), _roots.end(), [o](const auto& r) { return r.get() == o; });
  if (it == _roots.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  _rootView.erase(_rootView.begin() + (it - _roots.begin()));
  _roots.erase(it);
  return out;
}

// ---- finding -------------------------------------------------------------------------------

SceneObject* Scene::FindPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (SceneObject* r : _rootView) {
    if (r->name() != first) continue;
    if (SceneObject* o = r->FindPath(rest)) return o;
  }
  return nullptr;
}

namespace {
// Tests an object before its descendants. Started at a root, activeSelf alone is enough: the walk
// stops at the first inactive object, and nothing below that is active in the hierarchy.
SceneObject* FindByName(SceneObject* o, std::string_view name) {
  if (!o->activeSelf()) return nullptr;
  if (o->name() == name) return o;
  for (SceneObject* c : o->children()) {
    if (SceneObject* f = FindByName(c, name)) return f;
  }
  return nullptr;
}

void CollectTag(SceneObject* o, std::string_view tag, std::vector<SceneObject*>& out) {
  if (!o->activeSelf()) return;
  if (o->CompareTag(tag)) out.push_back(o);
  for (SceneObject* c : o->children()) CollectTag(c, tag, out);
}
}  // namespace

SceneObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    SceneObject* o = FindPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  for (SceneObject* r : _rootView) {
    if (SceneObject* o = FindByName(r, nameOrPath)) return o;
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  std::vector<SceneObject*> all;
  FindAllWithTag(tag, all);
  return all.empty() ? nullptr : all.front();
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (SceneObject* r : _rootView) CollectTag(r, tag, out);
}

// ---- lifecycle -----------------------------------------------------------------------------

void Scene::LogCallbackFailure(Component& c, const char* what, const char* message) {
  Log::Error("{}.{} on \"{}\" failed: {}", c.type().name, what, c.gameObject().Path(), message);
}

void Scene::LogCallbackFailure(Component& c, const char* what, const std::exception& e) {
  if (dynamic_cast<const ContentError*>(&e)) ContentReport::Count();
  LogCallbackFailure(c, what, e.what());
}

// Being listed does not make a component run: the phase loops also ask for _isEnabledCalled and
// _started.
void Scene::Register(Component& c) {
  const ComponentType& t = c.type();
  if (t.hasUpdate) _update.pending.push_back(&c);
  if (t.hasLateUpdate) _late.pending.push_back(&c);
  if (t.hasFixedUpdate) _fixed.pending.push_back(&c);
}

// Drops the raw pointers the scene holds to c, so it has to run before c is freed. The start queue
// gets a null, which RunStarts skips.
void Scene::Unregister(Component& c) {
  _update.Remove(&c);
  _late.Remove(&c);
  _fixed.Remove(&c);
  std::replace(_startQueue.begin(), _startQueue.end(), &c, static_cast<Component*>(nullptr));
  _scheduler.EndAllOf(c);
}

void Scene::AwakeComponent(Component& c) {
  if (c._awoken) return;
  // Set before the call, so an Awake that leads back here does not run twice, and one that throws
  // is not retried.
  c._awoken = true;
  Guard(c, "Awake", [&] { c.Awake(); });
}

void Scene::EnableComponent(Component& c) {
  if (c._isEnabledCalled || c.destroyRequested()) return;
  // Set before the callbacks, so a nested enable does nothing. Subscribing has a Guard of its own:
  // if it throws, OnEnable still runs.
  c._isEnabledCalled = true;
  Guard(c, "subscribing", [&] { SubscriptionHooks::SubscribeAll(c); });
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void Scene::DisableComponent(Component& c) {
  if (!c._isEnabledCalled) return;
  c._isEnabledCalled = false;
  Guard(c, "unsubscribing", [&] { SubscriptionHooks::UnsubscribeAll(c); });
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

// A component starts once in its life, and the queue flag keeps one that is disabled and enabled
// again before its Start from being listed twice.
void Scene::QueueStart(Component& c) {
  if (c._started || c._queuedForStart) return;
  c._queuedForStart = true;
  _startQueue.push_back(&c);
}

void Scene::Activate(SceneObject& o) {
  // Components added by a callback below are awoken by Attach itself; walk by index.
  for (size_t i = 0; i < o._components.size(); ++i) {
    // The callbacks below may deactivate the object, so this is asked again for each component.
    if (!o.activeInHierarchy()) return;
    Component& c = *o._components[i];
    if (c.destroyRequested()) continue;
    AwakeComponent(c);
    if (c._enabled && o.activeInHierarchy()) {
      EnableComponent(c);
      QueueStart(c);
    }
  }
  for (size_t i = 0; i < o._children.size(); ++i) {
    SceneObject& child = *o._children[i];
    if (child._activeSelf && o.activeInHierarchy()) Activate(child);
  }
}

void Scene::Deactivate(SceneObject& o) {
  for (size_t i = 0; i < o._components.size(); ++i) {
    Component& c = *o._components[i];
    DisableComponent(c);
    _scheduler.EndAllOf(c);
  }
  for (size_t i = 0; i < o._children.size(); ++i) {
    SceneObject& child = *o._children[i];
    if (child._activeSelf) Deactivate(child);
  }
}

void Scene::RunFixedUpdate() {
  // Brings in components registered since the last fixed step. Those registered during the loop
  // wait in pending for the next one.
  _fixed.Merge();
  for (size_t i = 0; i < _fixed.items.size(); ++i) {
    Component* c = _fixed.items[i];
    if (c && c->_isEnabledCalled && c->_started)
      Guard(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
  }
}

void Scene::RunSystemsFixedStep(float dt) {
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].second->FixedStep(dt);
}

void Scene::RunStarts() {
  // Starts may enable further components; those start in the same pass.
  while (!_startQueue.empty()) {
    // Empties the queue before the first Start runs, so what a Start queues forms the next round's
    // batch.
    _startScratch.swap(_startQueue);
    _startQueue.clear();
    std::stable_sort(_startScratch.begin(), _startScratch.end(), [](Component* a, Component* b) {
      // Nulls left by Unregister sort last and do not reach RunsBefore, which would dereference
      // them.
      if (!a || !b) return a != nullptr && b == nullptr;
      return RunsBefore(a, b);
    });
    for (Component* c : _startScratch) {
      if (!c) continue;
      // Cleared even when Start is skipped below, so a component disabled in the meantime can be
      // queued again by its next enable.
      c->_queuedForStart = false;
      if (c->_started || !c->_isEnabledCalled) continue;
      c->_started = true;
      Guard(*c, "Start", [c] { c->Start(); });
    }
    _startScratch.clear();
  }
}

void Scene::RunUpdate() {
  _update.Merge();
  for (size_t i = 0; i < _update.items.size(); ++i) {
    Component* c = _update.items[i];
    if (c && c->_isEnabledCalled && c->_started) Guard(*c, "Update", [c] { c->Update(); });
  }
}

void Scene::RunLateUpdate() {
  _late.Merge();
  for (size_t i = 0; i < _late.items.size(); ++i) {
    Component* c = _late.items[i];
    if (c && c->_isEnabledCalled && c->_started) Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
  }
}

void Scene::RunPreRender() {
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].second->PreRender();
}

void Scene::RunEndOfFrame() {
  _scheduler.RunEndOfFrame();
}

// ---- destruction ---------------------------------------------------------------------------

void Scene::Destroy(SceneObject& object) {
  // Flags the whole subtree at once and queues parents before children. An object already flagged
  // ends the recursion, so it is queued once. Flagged components can no longer be enabled.
  if (object._destroyRequested) return;
  object._destroyRequested = true;
  for (auto& c : object._components) c->_destroyRequested = true;
  _destroyObjects.emplace_back(&object);
  for (SceneObject* child : object.children()) Destroy(*child);
}

void Scene::Destroy(Component& component) {
  if (component._destroyRequested) return;
  component._destroyRequested = true;
  _destroyComponents.emplace_back(&component);
}

void Scene::CallOnDestroy(SceneObject& o) {
  for (size_t i = 0; i < o._components.size(); ++i) {
    Component& c = *o._components[i];
    if (c._awoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    c._awoken = false;  // OnDestroy runs once
  }
  for (size_t i = 0; i < o._children.size(); ++i) CallOnDestroy(*o._children[i]);
}

void Scene::UnregisterTree(SceneObject& o) {
  for (auto& c : o._components) Unregister(*c);
  for (auto& child : o._children) UnregisterTree(*child);
}

// The order matters: callbacks run while the tree is whole, then the scene forgets its raw
// pointers, and only then does the owner let go and the tree is freed.
void Scene::DestroyNow(SceneObject& o) {
  if (o.activeInHierarchy()) Deactivate(o);
  CallOnDestroy(o);
  UnregisterTree(o);
  std::unique_ptr<SceneObject> owned = o._parent ? o._parent->ReleaseChild(&o) : ReleaseRoot(&o);
  owned.reset();
}

void Scene::DestroyComponentNow(Component& c) {
  DisableComponent(c);
  if (c._awoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  Unregister(c);
  auto& list = c._object->_components;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }),
             list.end());
}

void Scene::FinishFrame() {
  // OnDestroy may ask for more destroys; those happen in the same pass.
  while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
    // Taken out of the member first, because callbacks may push into it while this batch is
    // walked. A handle whose target has gone in the meantime reads empty.
    auto components = std::move(_destroyComponents);
    _destroyComponents.clear();
    for (auto& h : components) {
      if (Component* c = h.get()) DestroyComponentNow(*c);
    }
    auto objects = std::move(_destroyObjects);
    _destroyObjects.clear();
    for (auto& h : objects) {
      // A child listed after its parent is already gone with it.
      if (SceneObject* o = h.get()) DestroyNow(*o);
    }
  }
  _update.Compact();
  _late.Compact();
  _fixed.Compact();
  _scheduler.Compact();
}

}  // namespace pl
