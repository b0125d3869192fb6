// Base of every behaviour attached to a scene object. Override the callbacks you need; the
// frame loop calls them in the documented phase order. Routines and repeating calls started
// here end with the object. Register a concrete type with PL_COMPONENT (ComponentRegistry.h)
// so that scene files can create it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace pl {

class SceneObject;
class Transform;
class Scene;
class ComponentType;
class Collider;
struct Collision;

class Component : public Object {
 public:
  ~Component() override;

  SceneObject& gameObject() const { return *_object; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  const ComponentType& type() const { return *_type; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls fn after `delay` seconds of game time, then every `period` seconds (0: once).
  void InvokeRepeating(std::function<void()> fn, float delay, float period);
  void Invoke(std::function<void()> fn, float delay) { InvokeRepeating(std::move(fn), delay, 0); }
  void CancelInvoke();
  bool IsInvoking() const;

  // Engine callbacks. Each runs inside the engine's callback boundary: an exception is logged
  // with the object path and the frame goes on.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  virtual void OnDestroy() {}

  bool awoken() const { return _awoken; }
  bool started() const { return _started; }

 private:
  friend class SceneObject;
  friend class Scene;

  SceneObject* _object = nullptr;
  const ComponentType* _type = nullptr;
  uint64_t _sequence = 0;  // creation order, the tie-break within an execution order
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _isEnabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _queuedForStart = false;
};

}  // namespace pl

#include "engine/scene/SceneObject.h"

namespace pl {

template <typename T>
T* Component::GetComponent() const {
  return _object->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _object->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return _object->GetComponentInParent<T>();
}

// dynamic_cast<T*>(c) for the component classes, with the answer kept per dynamic type: a
// dynamic_cast that misses compares type names as strings, and the scene and the UI ask it
// thousands of times a frame for the same few types. Component classes derive singly (never
// virtually) from Component, so a yes is a static_cast. Per thread, as scenes may run on
// several (the lesson generator's proofs).
template <typename T>
T* ComponentCast(Component* c) {
  using U = std::remove_const_t<T>;
  if constexpr (!std::is_base_of_v<Component, U>) {
    return dynamic_cast<T*>(c);
  } else {
    if (!c) return nullptr;
    struct Entry {
      const std::type_info* type = nullptr;
      bool is = false;
    };
    static thread_local Entry cache[32];
    const std::type_info* type = &typeid(*c);
    Entry& e = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 31];
    if (e.type != type) e = {type, dynamic_cast<U*>(c) != nullptr};
    return e.is ? static_cast<U*>(c) : nullptr;
  }
}

template <typename T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace pl
