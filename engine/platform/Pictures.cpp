/*
 * Decodes PNG or JPEG bytes into an RGBA image and writes RGBA rows to PNG. Decoding goes from a
 * memory stream through an SDL surface to a converted copy, and each failure returns an error with
 * no picture.
 */
#include "engine/platform/Pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <memory>

#include <spdlog/fmt/fmt.h>

namespace pl::platform {

DecodedPicture DecodePicture(std::string_view bytes, PictureFormat format, int maxSide) {
  DecodedPicture r;
  // SDL takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    r.error = "the picture file is too large";
    return r;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    r.error = fmt::format("cannot read the picture: {}", SDL_GetError());
    return r;
  }
  SDL_Surface* decoded = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  // The loader leaves the stream open, so it is closed here whether decoding worked or not.
  SDL_RWclose(rw);
  if (!decoded) {
    r.error = fmt::format("cannot decode the picture: {}", IMG_GetError());
    return r;
  }
  // The loader has the last word on the size; check it again against the cap.
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > maxSide || decoded->h > maxSide) {
    r.error = fmt::format("the picture is {}x{} pixels, more than the {} allowed per side",
                          decoded->w, decoded->h, maxSide);
    SDL_FreeSurface(decoded);
    return r;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  // The conversion made a copy, so the decoded surface goes before the result is checked.
  SDL_FreeSurface(decoded);
  if (!rgba) {
    r.error = fmt::format("cannot convert the picture: {}", SDL_GetError());
    return r;
  }
  auto picture = std::make_shared<Image>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are copied one by one because SDL may pad them: pitch is the distance between rows in
    // bytes and can exceed width * 4.
    const auto* src =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    std::memcpy(picture->Pixel(0, y), src, row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  r.picture = std::move(picture);
  return r;
}

std::string WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  // SDL only reads the pixels through this surface; it never writes them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return SDL_GetError();
  const int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) return IMG_GetError();
  return "";
}

}  // namespace pl::platform
