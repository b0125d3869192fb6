// The platform's picture codecs (SDL2_image on the desktop): decoding PNG or JPEG bytes with the
// explicit loader for each format, never the one that guesses, and writing a PNG file. Callers
// decide what may be decoded (engine/net's PictureDecoder sniffs the format and caps the size
// first); this folder is the only one that sees SDL_image.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace pl::platform {

enum class PictureFormat { Png, Jpeg };

struct DecodedPicture {
  ImagePtr picture;   // 8-bit RGBA rows, top row first; set on success
  std::string error;  // set on failure
};

// Decodes `bytes` as `format`. Fails when the library does, or when the decoded width or height
// is not within 1..maxSide pixels.
DecodedPicture DecodePicture(std::string_view bytes, PictureFormat format, int maxSide);

// Writes `width` x `height` RGBA rows (top row first) to a PNG file. Returns "" on success,
// otherwise what went wrong.
std::string WritePng(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace pl::platform
