// A picture in memory: 8-bit RGBA rows, top row first. Textures made in code, rendered text and
// decoded downloads all arrive as one of these; the renderer uploads it on first use and again
// whenever `version` changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace pl {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  uint64_t version = 1;       // bump after changing pixels so the GPU copy is refreshed
  bool repeat = false;        // wrap (road markings) rather than clamp (UI, text)
  bool mipmaps = true;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  // A copy is a different picture for the GPU cache: it gets its own identity.
  Image(const Image& o)
      : width(o.width),
        height(o.height),
        rgba(o.rgba),
        version(o.version),
        repeat(o.repeat),
        mipmaps(o.mipmaps) {}
  Image& operator=(const Image& o) {
    width = o.width;
    height = o.height;
    rgba = o.rgba;
    version = o.version;
    repeat = o.repeat;
    mipmaps = o.mipmaps;
    uid = NextUid();
    return *this;
  }
  // A move hands the identity over with the pixels.
  Image(Image&& o) noexcept
      : width(o.width),
        height(o.height),
        rgba(std::move(o.rgba)),
        version(o.version),
        repeat(o.repeat),
        mipmaps(o.mipmaps),
        uid(o.uid) {
    o.uid = NextUid();
  }
  Image& operator=(Image&& o) noexcept {
    width = o.width;
    height = o.height;
    rgba = std::move(o.rgba);
    version = o.version;
    repeat = o.repeat;
    mipmaps = o.mipmaps;
    uid = o.uid;
    o.uid = NextUid();
    return *this;
  }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }

  // Process-unique identity: the renderer keys its GPU copies on it, so a new picture that
  // happens to reuse a freed one's address is never mistaken for it.
  uint64_t uid = NextUid();

 private:
  static uint64_t NextUid() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace pl
