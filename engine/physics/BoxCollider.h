// A box collider: road blocks, walls, cones, vehicle bodies and trigger volumes (checkpoints,
// parking zones, sensors). The box is `size` metres along the object's local axes, centred
// on `center`, and scales with the object.
#pragma once

#include "engine/physics/Collider.h"

namespace pl {

class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return _size; }  // m, full edge lengths
  void SetSize(const Vec3& size);

  static void Describe(Fields<BoxCollider>& f) {
    DescribeCollider(f);
    f.Field("size", &BoxCollider::_size);
    f.Range("size", 0, 1e5);
  }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;

 private:
  Vec3 _size{1, 1, 1};
};

}  // namespace pl
