// Turns downloaded bytes into a picture for the UI: PNG and JPEG only, chosen by the file's
// signature and decoded by the platform's explicit PNG or JPEG loader (engine/platform/Pictures.h,
// never one that guesses the format). The size is read from the header and checked against the
// caller's cap before a single pixel is decoded, so a small file claiming a huge picture costs
// nothing. WebRequest has it run on the decode worker (PictureDecodeQueue) when a picture
// download completes; it keeps no state of its own between calls.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace pl {

class PictureDecoder {
 public:
  enum class Format { Unknown, Png, Jpeg };

  struct Header {
    Format format = Format::Unknown;
    int width = 0;   // pixels
    int height = 0;  // pixels
  };

  struct Result {
    ImagePtr picture;   // set on success
    std::string error;  // set on failure
  };

  // Decodes `bytes` into 8-bit RGBA rows, top row first. Fails for anything that is not a
  // well-formed PNG or JPEG or whose width or height exceeds `maxSide` pixels.
  static Result Decode(std::string_view bytes, int maxSide);

  // The format and size from the header alone; format Unknown (and `error` set) when the
  // bytes are neither PNG nor JPEG or the header is cut short.
  static Header ReadHeader(std::string_view bytes, std::string& error);
};

}  // namespace pl
