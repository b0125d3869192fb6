/*
 * Forwards a component's lookups to its scene object, and its routines and timed calls to the
 * scene's scheduler with the component as owner. The object pointer must therefore be set before
 * these are used.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"

namespace pl {

Component::~Component() = default;

Transform& Component::transform() const {
  return _object->transform();
}
Scene& Component::scene() const {
  return _object->scene();
}
const std::string& Component::name() const {
  return _object->name();
}
const std::string& Component::tag() const {
  return _object->tag();
}
bool Component::CompareTag(std::string_view t) const {
  return _object->CompareTag(t);
}

bool Component::isActiveAndEnabled() const {
  return _enabled && _object->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  Scene& s = scene();
  // Before waking, on an inactive object or once destruction is requested, only the flag changes
  // and the scene is not told.
  if (!_awoken || !_object->activeInHierarchy() || destroyRequested()) return;
  if (enabled) {
    s.EnableComponent(*this);
    s.QueueStart(*this);
  } else {
    s.DisableComponent(*this);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  // An inactive object gets an empty id and the routine is dropped. The component's own enabled
  // flag is not looked at.
  if (!_object->activeInHierarchy()) return {};
  return scene().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  scene().scheduler().Stop(id);
}
void Component::StopAllRoutines() {
  scene().scheduler().StopAll(*this);
}

void Component::InvokeRepeating(std::function<void()> fn, float delay, float period) {
  scene().scheduler().Invoke(*this, std::move(fn), delay, period);
}

void Component::CancelInvoke() {
  scene().scheduler().CancelInvoke(*this);
}
bool Component::IsInvoking() const {
  return scene().scheduler().IsInvoking(*this);
}

}  // namespace pl
