// The pictures UI images show, by name. The built-in ones are drawn in code on first use
// (white shapes with soft edges, tinted by the image colour): "Square", "RoundedRect",
// "RoundedRectOutline", "Circle", "Ring", "SteeringWheel", "ArrowLeft", "ArrowRight",
// "ArrowUp", "ArrowDown", "Pedal", "Star", "Lock", "Pause", "Play", "Close", "Check", "Coin",
// "Camera", "Gradient". Game code may register more (pictures made in code or downloaded)
// before the scenes that name them load.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"

namespace pl::ui {

struct Sprite {
  ImagePtr image;
  // Pixels of the picture kept unstretched at each edge when an image is drawn sliced:
  // left, top, right, bottom.
  Vec4 border{0, 0, 0, 0};
};

class UiSprites {
 public:
  // nullptr for an unknown name.
  static const Sprite* Find(std::string_view name);
  // Adds or replaces a picture.
  static void Register(std::string name, ImagePtr image, Vec4 border = {0, 0, 0, 0});
  // Every known name, built-in and registered, for error messages.
  static std::string KnownNames();
};

}  // namespace pl::ui
