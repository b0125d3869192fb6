// Picture files made in memory for decoder and download tests, with SDL2_image's writers: a
// pattern whose every pixel is known, saved as PNG, JPEG or BMP.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pl::test {

enum class PictureFile { Png, Jpeg, Bmp };

// The colour of pixel (x, y) of the test pattern, RGBA.
inline std::array<uint8_t, 4> PatternPixel(int x, int y) {
  return {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y),
          static_cast<uint8_t>(200 - 10 * x), static_cast<uint8_t>(255 - 50 * y)};
}

// A w x h picture: the pattern, or one flat colour when `flat` is set.
inline std::string MakePicture(int w, int h, PictureFile file, bool flat = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error(SDL_GetError());
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < w; ++x) {
      std::array<uint8_t, 4> p =
          flat ? std::array<uint8_t, 4>{200, 40, 90, 255} : PatternPixel(x, y);
      std::copy(p.begin(), p.end(), row + x * 4);
    }
  }
  std::vector<char> buf(static_cast<size_t>(w) * h * 8 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  int rc = file == PictureFile::Png    ? IMG_SavePNG_RW(s, rw, 0)
           : file == PictureFile::Jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95)
                                       : SDL_SaveBMP_RW(s, rw, 0);
  auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  if (rc != 0 || size <= 0)
    throw std::runtime_error(std::string("encoding failed: ") + SDL_GetError());
  return std::string(buf.data(), static_cast<size_t>(size));
}

}  // namespace pl::test
