// A node of a scene: a name, a tag, an active flag, a transform, children and components. It
// is active in the hierarchy when it and all its parents are active. Scene objects are made by
// their Scene (loading, CreateObject, Instantiate) and destroyed through it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace pl {

class Component;
class Scene;
class ComponentType;
template <typename T>
const ComponentType& ComponentTypeOf();  // ComponentRegistry.h

class SceneObject : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  // Activation runs Awake on first activation and OnEnable/OnDisable down the hierarchy.
  void SetActive(bool active);

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return _scene; }
  SceneObject* parent() const { return _parent; }
  const std::vector<SceneObject*>& children() const { return _childView; }

  // Direct child by name, or nullptr.
  SceneObject* FindChild(std::string_view name) const;
  // A path of child names below this object ("Body/Wheel FL"); an empty path is this object.
  SceneObject* FindPath(std::string_view path) const;
  // Path from the scene root, names joined with '/'.
  std::string Path() const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  void GetComponents(std::vector<T*>& out) const;
  // This object first, then its children depth first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object first, then its parents.
  template <typename T>
  T* GetComponentInParent() const;

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args);
  Component& AddComponent(const ComponentType& type);

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;
  friend class SceneLoader;

  Component& Attach(std::unique_ptr<Component> c, const ComponentType& type);
  void AdoptChild(std::unique_ptr<SceneObject> child, size_t index);
  std::unique_ptr<SceneObject> ReleaseChild(SceneObject* child);

  Scene& _scene;
  std::string _name;
  std::string _tag = "Untagged";
  bool _activeSelf = true;
  Transform _transform;
  SceneObject* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  std::vector<SceneObject*> _childView;
  std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace pl

#include "engine/scene/ComponentRegistry.h"

namespace pl {

template <typename T>
T* SceneObject::GetComponent() const {
  for (const auto& c : _components) {
    if (c->destroyRequested()) continue;
    if (auto* t = ComponentCast<T>(c.get())) return t;
  }
  return nullptr;
}

template <typename T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : _components) {
    if (c->destroyRequested()) continue;
    if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (SceneObject* child : _childView) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  GetComponents<T>(out);
  for (SceneObject* child : _childView) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->_parent) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <typename T, typename... Args>
T& SceneObject::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T&>(Attach(std::move(c), ComponentTypeOf<T>()));
}

// Shows or hides the object a scene reference names; a reference to nothing is left alone.
inline void SetActive(const Handle<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->SetActive(active);
}

}  // namespace pl
