// Position, rotation and scale of a scene object, local to its parent and in the world, and
// the parent link itself. World values are computed from the parent chain on demand, so a
// moved parent never leaves stale children behind.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/Math.h"

namespace pl {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(owner) {}

  SceneObject& gameObject() const { return _owner; }
  Transform* parent() const;
  // Moves the object under `parent` (nullptr: to the scene root). With worldPositionStays the
  // world pose is kept, otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  Transform& GetChild(size_t index) const;
  // Direct child by name, or nullptr.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;

  // Local values (metres, degrees).
  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  Vec3 localEulerAngles() const { return math::ToEuler(_localRotation); }
  void SetLocalPosition(const Vec3& p) { _localPosition = p; }
  void SetLocalRotation(const Quat& q) { _localRotation = glm::normalize(q); }
  void SetLocalScale(const Vec3& s) { _localScale = s; }
  void SetLocalEulerAngles(const Vec3& e) { _localRotation = math::Euler(e); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);

 private:
  SceneObject& _owner;
  Vec3 _localPosition{0, 0, 0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1, 1, 1};
};

}  // namespace pl
