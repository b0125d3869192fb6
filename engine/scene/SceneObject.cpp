/*
 * Maintains the tree of scene objects and tells the Scene when a change affects what is running. A
 * parent owns its children and keeps a second list of raw pointers in the same order, so
 * AdoptChild and ReleaseChild must change both together. Those two run no callbacks; their caller
 * handles activation, whereas SetActive and Attach call the Scene themselves unless a load is in
 * progress.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace pl {

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->_parent) {
    if (!o->_activeSelf) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  bool was = activeInHierarchy();
  _activeSelf = active;
  // During a load only the flag changes. Otherwise the Scene is called only when the effective
  // state flips: under an inactive parent both was and now are false, so nothing runs.
  if (_scene._loadDepth > 0) return;
  bool now = activeInHierarchy();
  if (was && !now) _scene.Deactivate(*this);
  if (!was && now) _scene.Activate(*this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* c : _childView) {
    if (c->_name == name) return c;
  }
  return nullptr;
}

SceneObject* SceneObject::FindPath(std::string_view path) const {
  const SceneObject* o = this;
  // Empty and "." parts are skipped, so "/Body//./Wheel" finds the same object as "Body/Wheel"; a
  // leading slash does not jump to the scene root.
  while (!path.empty() && o) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    o = o->FindChild(part);
  }
  return const_cast<SceneObject*>(o);
}

std::string SceneObject::Path() const {
  std::string p = _name;
  for (const SceneObject* o = _parent; o; o = o->_parent) p = o->_name + "/" + p;
  return p;
}

Component& SceneObject::AddComponent(const ComponentType& type) {
  if (!type.create)
    throw std::logic_error("component type \"" + type.name + "\" cannot be created");
  return Attach(type.create(), type);
}

Component& SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
  Component& ref = *c;
  ref._object = this;
  ref._type = &type;
  ref._sequence = _scene._nextSequence++;
  _components.push_back(std::move(c));
  if (_scene._loadDepth == 0) {
    _scene.Register(ref);
    if (activeInHierarchy()) {
      _scene.AwakeComponent(ref);
      // Checked again because Awake may have disabled the component or deactivated its object.
      if (ref._enabled && activeInHierarchy()) {
        _scene.EnableComponent(ref);
        _scene.QueueStart(ref);
      }
    }
  }
  return ref;
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child, size_t index) {
  child->_parent = this;
  index = std::min(index, _children.size());
  // The view follows the same insertion, so appending many children stays linear.
  _childView.insert(_childView.begin() + static_cast<std::ptrdiff_t>(index), child.get());
  _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::unique_ptr<SceneObject> SceneObject::ReleaseChild(SceneObject* child) {
  auto it = std::find_if(_children.begin(), _children.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  // The offset is taken from the iterator, so the view must be erased before _children.erase
  // invalidates it.
  _childView.erase(_childView.begin() + (it - _children.begin()));
  _children.erase(it);
  out->_parent = nullptr;
  return out;
}

}  // namespace pl
