// A capsule collider: people, posts, poles. `height` is the full length including both caps
// along `direction` (an axis of the object), `radius` the cap radius, both in metres.
#pragma once

#include "engine/physics/Collider.h"

namespace pl {

PL_ENUM(CapsuleDirection, X, Y, Z)

class CapsuleCollider : public Collider {
 public:
  float radius() const { return _radius; }  // m
  float height() const { return _height; }  // m, caps included
  CapsuleDirection direction() const { return _direction; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(CapsuleDirection direction);

  static void Describe(Fields<CapsuleCollider>& f) {
    DescribeCollider(f);
    f.Field("radius", &CapsuleCollider::_radius);
    f.Field("height", &CapsuleCollider::_height);
    f.Field("direction", &CapsuleCollider::_direction);
  }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  CapsuleDirection _direction = CapsuleDirection::Y;
};

}  // namespace pl
