// The social networks the settings panel links to. A member's name is the network's key in the
// save store's one-time rewards ("click_rewarded_Instagram") and in its click link.
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace pl {

PL_ENUM(SocialNetwork, Instagram, YouTube, Facebook)

}  // namespace pl
