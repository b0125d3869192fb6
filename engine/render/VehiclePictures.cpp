#include "engine/render/VehiclePictures.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace pl::vehicle_pictures {

namespace {

uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// Rows top to bottom: v 0 is the top of a window on every vehicle shape (the rounded box maps v
// from its top to its bottom), so the reflection reads the same on a windscreen and a side window.
ImagePtr Glass() {
  auto img = std::make_shared<Image>(64, 64);
  img->repeat = true;
  const Vec3 zenith{0.3f, 0.44f, 0.6f}, horizon{0.66f, 0.75f, 0.84f}, cabin{0.06f, 0.08f, 0.11f};
  for (int y = 0; y < img->height; ++y) {
    const float v = (y + 0.5f) / static_cast<float>(img->height);
    for (int x = 0; x < img->width; ++x) {
      const float u = (x + 0.5f) / static_cast<float>(img->width);
      Vec3 c;
      if (v < 0.4f) {
        c = glm::mix(zenith, horizon, std::pow(v / 0.4f, 1.6f));
      } else {
        c = glm::mix(horizon, cabin, std::min(1.0f, (v - 0.4f) / 0.15f));
      }
      // A glint across the glass, repeating with the picture.
      const float d = std::fmod(u + v + 1.0f, 0.5f);
      c += Vec3(0.12f) * std::max(0.0f, 1.0f - std::abs(d - 0.25f) / 0.05f);
      uint8_t* px = &img->rgba[(static_cast<size_t>(y) * img->width + x) * 4];
      px[0] = Byte(c.x);
      px[1] = Byte(c.y);
      px[2] = Byte(c.z);
      px[3] = 255;
    }
  }
  return img;
}

ImagePtr Wheel() {
  auto img = std::make_shared<Image>(2, 2);
  img->mipmaps = false;  // the two halves must not bleed into each other
  const uint8_t rubber[4] = {20, 22, 26, 255}, rim[4] = {178, 184, 191, 255};
  for (int i = 0; i < 4; ++i) {
    const uint8_t* c = i < 2 ? rubber : rim;
    std::copy(c, c + 4, &img->rgba[static_cast<size_t>(i) * 4]);
  }
  return img;
}

}  // namespace pl::vehicle_pictures
