// One loaded scene: its objects, the per-phase lists of its components, its routines and its
// systems (the physics world, the render list...). Made and discarded by SceneManager; the
// frame loop drives it. Objects and components are destroyed at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Scheduler.h"

namespace pl {

// A per-scene service created on first use (Scene::System<T>()), destroyed with the scene
// after every component has been disabled and destroyed.
class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : _scene(scene) {}
  virtual ~SceneSystem() = default;
  Scene& scene() const { return _scene; }

  // Right after FixedUpdate ran on every component, once per physics step.
  virtual void FixedStep(float /*dt seconds*/) {}
  // After LateUpdate, before rendering.
  virtual void PreRender() {}

 private:
  Scene& _scene;
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  // The file the scene came from, for error messages ("" for scenes built in code).
  const std::string& file() const { return _file; }

  // A new empty object at the root or under `parent`, active, awake at once when active.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // A copy of the template `name` (content/templates/NAME.json) with optional overrides in the
  // scene-file syntax; Awake/OnEnable run before this returns, Start before the next Update.
  SceneObject& Instantiate(std::string_view templateName, SceneObject* parent = nullptr,
                           const Json* instanceOverrides = nullptr);
  SceneObject& Instantiate(std::string_view templateName, const Vec3& position,
                           const Quat& rotation, SceneObject* parent = nullptr);

  // Deferred to the end of the frame. Destroying an object destroys its children.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  const std::vector<SceneObject*>& roots() const { return _rootView; }
  // A path from the root ("Levels/Level 3/StartPosition"), inactive objects included.
  SceneObject* FindPath(std::string_view path) const;
  // A path, or a plain name searched depth first; active objects only.
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  template <typename T>
  T& System();
  template <typename T>
  T* FindSystem() const;

  Scheduler& scheduler() { return _scheduler; }

  // ---- frame loop ----
  void RunFixedUpdate();
  void RunSystemsFixedStep(float dt);
  void RunStarts();
  void RunUpdate();
  void RunLateUpdate();
  void RunPreRender();
  void RunEndOfFrame();
  void FinishFrame();  // deferred destroys, list compaction
  // Disables and destroys everything (the scene is being replaced).
  void Unload();

  // Calls fn inside the callback boundary: an exception is logged with the object path.
  template <typename Fn>
  void Guard(Component& c, const char* what, Fn&& fn);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;
  friend class SceneLoader;

  struct PhaseList {
    std::vector<Component*> items;  // sorted by execution order, then creation order
    std::vector<Component*> pending;
    bool holes = false;
    void Merge();
    void Remove(Component* c);
    void Compact();
  };

  void Register(Component& c);
  void Unregister(Component& c);
  void Activate(SceneObject& o);
  void Deactivate(SceneObject& o);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AwakeComponent(Component& c);
  void QueueStart(Component& c);
  void DestroyNow(SceneObject& o);
  void DestroyComponentNow(Component& c);
  void CallOnDestroy(SceneObject& o);
  void UnregisterTree(SceneObject& o);
  void AdoptRoot(std::unique_ptr<SceneObject> o, size_t index);
  std::unique_ptr<SceneObject> ReleaseRoot(SceneObject* o);
  void LogCallbackFailure(Component& c, const char* what, const char* message);
  // As above; a content error is also counted (ContentReport).
  void LogCallbackFailure(Component& c, const char* what, const std::exception& e);

  std::string _name;
  std::string _file;
  std::vector<std::unique_ptr<SceneObject>> _roots;
  std::vector<SceneObject*> _rootView;
  PhaseList _update, _late, _fixed;
  std::vector<Component*> _startQueue;
  std::vector<Component*> _startScratch;
  std::vector<Handle<SceneObject>> _destroyObjects;
  std::vector<Handle<Component>> _destroyComponents;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> _systems;
  Scheduler _scheduler;
  uint64_t _nextSequence = 1;
  bool _unloading = false;
  int _loadDepth = 0;  // while > 0 new components wait for the loader's finishing pass
};

template <typename T>
T& Scene::System() {
  if (T* s = FindSystem<T>()) return *s;
  _systems.emplace_back(std::type_index(typeid(T)), std::make_unique<T>(*this));
  return static_cast<T&>(*_systems.back().second);
}

template <typename T>
T* Scene::FindSystem() const {
  for (const auto& [type, s] : _systems) {
    if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
  }
  return nullptr;
}

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (SceneObject* r : _rootView) {
    if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (SceneObject* r : _rootView) r->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename Fn>
void Scene::Guard(Component& c, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogCallbackFailure(c, what, e);
  } catch (...) {
    LogCallbackFailure(c, what, "unknown exception");
  }
}

}  // namespace pl
