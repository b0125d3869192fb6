/*
 * Registers the follow-camera offset component; its only data and field description are in the
 * header.
 */
#include "game/cameras/SmoothFollowCameraConfig.h"

namespace pl {

PL_COMPONENT(SmoothFollowCameraConfig)

}  // namespace pl
