// The follow-camera offset that suits one vehicle, on each prepared vehicle object of the
// driving scene. Level set-up copies it into the follow camera when it places the vehicle.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

class SmoothFollowCameraConfig : public Component {
 public:
  Vec3 distance{0, 2, -5};  // metres, in the vehicle's axes (x right, y up, z forward)

  static void Describe(Fields<SmoothFollowCameraConfig>& f) {
    f.Field("distance", &SmoothFollowCameraConfig::distance);
  }
};

}  // namespace pl
