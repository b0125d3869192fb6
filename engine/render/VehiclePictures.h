// Pictures painted for vehicle parts. `glass` is what a window shows from outside on a bright
// day: the sky reflected, pale at the top, a bright band where the horizon is mirrored and the
// dark cabin below, with a soft diagonal glint. TextureLibrary registers it by name.
#pragma once

#include "engine/render/Image.h"

namespace pl::vehicle_pictures {

ImagePtr Glass();
// `wheel`: dark rubber in the top half, a silver rim in the bottom half (see PaintedWheel).
ImagePtr Wheel();

}  // namespace pl::vehicle_pictures
