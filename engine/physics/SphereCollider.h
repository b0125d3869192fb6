// A sphere collider: balls, round props, simple sensors. `radius` metres around `center`;
// under a non-uniform scale the largest axis scale applies.
#pragma once

#include "engine/physics/Collider.h"

namespace pl {

class SphereCollider : public Collider {
 public:
  float radius() const { return _radius; }  // m
  void SetRadius(float radius);

  static void Describe(Fields<SphereCollider>& f) {
    DescribeCollider(f);
    f.Field("radius", &SphereCollider::_radius);
  }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;

 private:
  float _radius = 0.5f;
};

}  // namespace pl
