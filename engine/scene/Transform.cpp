/*
 * Works out world position, rotation and scale from local values by walking up the owner's parents
 * on each call, so a change to a parent shows at once in its descendants. The tree itself belongs
 * to SceneObject, and the world setters convert back into the parent's space before storing.
 * SetParent moves the owner between parents and then brings its active state in line with the new
 * place.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace pl {

Transform* Transform::parent() const {
  return _owner.parent() ? &_owner.parent()->transform() : nullptr;
}

size_t Transform::childCount() const {
  return _owner.children().size();
}

Transform& Transform::GetChild(size_t index) const {
  return _owner.children().at(index)->transform();
}

Transform* Transform::Find(std::string_view path) const {
  SceneObject* o = _owner.FindPath(path);
  return o ? &o->transform() : nullptr;
}

Transform& Transform::root() {
  SceneObject* o = &_owner;
  while (o->parent()) o = o->parent();
  return o->transform();
}

// Counts the transform itself as its own child, which is why SetParent also refuses to parent an
// object to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const SceneObject* o = &_owner; o; o = o->parent()) {
    if (o == &other._owner) return true;
  }
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject* target = newParent ? &newParent->_owner : nullptr;
  if (target == _owner.parent()) return;
  if (target && newParent->IsChildOf(*this))
    throw std::logic_error("cannot parent \"" + _owner.Path() + "\" under its own descendant");
  // World values and the active state are read before the move, since afterwards they would be
  // computed through the new parent.
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  Scene& scene = _owner.scene();
  bool wasActive = _owner.activeInHierarchy();

  std::unique_ptr<SceneObject> self =
      _owner.parent() ? _owner.parent()->ReleaseChild(&_owner) : scene.ReleaseRoot(&_owner);
  if (target) {
    target->AdoptChild(std::move(self), target->_children.size());
  } else {
    scene.AdoptRoot(std::move(self), scene._roots.size());
  }
  // Without worldPositionStays the local values are kept, so the object takes up the same offset
  // relative to its new parent.
  if (worldPositionStays) {
    Transform* np = parent();
    Quat pr = np ? np->rotation() : Quat(1, 0, 0, 0);
    Vec3 ps = np ? np->lossyScale() : Vec3(1);
    _localPosition = np ? np->InverseTransformPoint(p) : p;
    _localRotation = glm::normalize(glm::inverse(pr) * r);
    // A world scale of 2 under a parent scaled by 4 becomes a local 0.5. An axis where the
    // parent's scale is 0 can't be divided, so it takes the world value as it is.
    _localScale = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                       ps.z != 0 ? s.z / ps.z : s.z);
  }
  bool nowActive = _owner.activeInHierarchy();
  // Runs last, so callbacks see the object in its new place with its final local values.
  if (wasActive && !nowActive) scene.Deactivate(_owner);
  if (!wasActive && nowActive) scene.Activate(_owner);
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(_localPosition) : _localPosition;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * _localRotation) : _localRotation;
}

// Multiplies scales axis by axis and ignores rotation, so it can differ from the matrix when a
// rotated child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vec3& p) {
  const Transform* par = parent();
  _localPosition = par ? par->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(const Quat& q) {
  const Transform* par = parent();
  _localRotation = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = math::TRS(_localPosition, _localRotation, _localScale);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
  Quat q = math::Euler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; the local branch multiplies on the right
    // and turns about the object's own axes.
    SetRotation(q * rotation());
  } else {
    _localRotation = glm::normalize(_localRotation * q);
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::AngleAxis(degrees, axis);
  // Turns the offset from the point, then adds the point back: at (3,0,0), half a turn about y
  // around (1,0,0) takes the offset (2,0,0) to (-2,0,0), giving (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  Vec3 d = worldPoint - position();
  // Compares the squared distance, so a target closer than about 1e-6 units gives no usable
  // direction and the rotation is kept.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, up));
}

}  // namespace pl
