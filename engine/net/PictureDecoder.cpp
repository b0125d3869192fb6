/*
 * Identifies a picture by its first bytes, reads its size from the header and lets the platform
 * loader decode it only if the size is acceptable. Decode goes from the cheapest test to the
 * dearest: file size, header, dimensions, PNG chunk layout, then pixels. The header readers report
 * failure by returning format Unknown with the error text filled in, and Decode passes that text
 * on.
 */
#include "engine/net/PictureDecoder.h"

#include <cstdint>
#include <cstring>

#include <spdlog/fmt/fmt.h>

#include "engine/platform/Pictures.h"

namespace pl {
namespace {

// The PNG reader keeps asking for chunks past the end of a cut or mangled file and is handed
// nothing, for ever: the chunks are checked to lie inside the bytes, up to IEND, first.
bool PngChunksFit(std::string_view bytes, std::string& error) {
  size_t at = 8;  // after the signature
  // A chunk takes 12 bytes besides its data: length, type and checksum, four each. Fewer bytes
  // than that cannot hold another chunk.
  while (at + 12 <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const uint32_t length =
        (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    // The loop condition guarantees that the subtraction does not wrap. With 100 bytes and a chunk
    // at 33, at most 55 bytes of data fit.
    if (length > 0x7fffffffu || length > bytes.size() - at - 12) break;
    if (std::memcmp(p + 4, "IEND", 4) == 0) return true;
    // The 13 data bytes of IHDR, for example, move the position from 8 to 33.
    at += 12 + length;
  }
  error = "the PNG file is cut short or its chunks do not fit in it";
  return false;
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint8_t Byte(std::string_view b, size_t i) {
  return static_cast<uint8_t>(b[i]);
}
// Reads a big-endian number, the byte order of both formats; the caller must have checked that the
// bytes exist.
uint32_t Big32(std::string_view b, size_t i) {
  return (uint32_t{Byte(b, i)} << 24) | (uint32_t{Byte(b, i + 1)} << 16) |
         (uint32_t{Byte(b, i + 2)} << 8) | uint32_t{Byte(b, i + 3)};
}
uint32_t Big16(std::string_view b, size_t i) {
  return (uint32_t{Byte(b, i)} << 8) | uint32_t{Byte(b, i + 1)};
}

PictureDecoder::Header ReadPng(std::string_view b, std::string& error) {
  // Signature, then the IHDR chunk: length, type, width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") {
    error = "the PNG header is cut short or has no IHDR chunk";
    return {};
  }
  // The width follows 8 signature bytes, 4 of length and 4 of type, hence offset 16; the height
  // ends at 24, the minimum size tested above.
  uint32_t w = Big32(b, 16), h = Big32(b, 20);
  // Larger values would not fit the int fields of Header.
  if (w > 0x7fffffff || h > 0x7fffffff) {
    error = "the PNG header gives an impossible size";
    return {};
  }
  return {PictureDecoder::Format::Png, static_cast<int>(w), static_cast<int>(h)};
}

PictureDecoder::Header ReadJpeg(std::string_view b, std::string& error) {
  // Walk the marker segments up to the first frame header (SOF0..SOF15 except DHT, JPG, DAC).
  size_t i = 2;
  while (i + 1 < b.size()) {
    if (Byte(b, i) != 0xff) {
      error = "the JPEG header is malformed";
      return {};
    }
    uint8_t marker = Byte(b, i + 1);
    if (marker == 0xff) {  // fill byte
      // Moves by one byte only, so in FF FF C0 the second FF opens the marker C0.
      ++i;
      continue;
    }
    i += 2;
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length
    if (marker == 0xd9 || marker == 0xda) break;  // end of image or scan before a frame
    if (i + 2 > b.size()) break;
    uint32_t length = Big16(b, i);
    // The length counts its own two bytes, so a smaller value is invalid, and zero would keep the
    // walk from advancing.
    if (length < 2) {
      error = "the JPEG header is malformed";
      return {};
    }
    bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      // The seven bytes are the length (2), the sample precision (1), the height (2) and the width
      // (2); the height comes first.
      if (i + 7 > b.size() || length < 7) break;
      uint32_t h = Big16(b, i + 3), w = Big16(b, i + 5);
      return {PictureDecoder::Format::Jpeg, static_cast<int>(w), static_cast<int>(h)};
    }
    // Leads from the length field to the next marker: a length of 16 at position 4 continues at
    // 20.
    i += length;
  }
  error = "the JPEG data has no frame header";
  return {};
}

}  // namespace

PictureDecoder::Header PictureDecoder::ReadHeader(std::string_view b, std::string& error) {
  if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return ReadPng(b, error);
  // The third byte is the start of the first marker after the start-of-image pair, which is why
  // ReadJpeg begins at position 2.
  if (b.size() >= 3 && Byte(b, 0) == 0xff && Byte(b, 1) == 0xd8 && Byte(b, 2) == 0xff)
    return ReadJpeg(b, error);
  error = "the data is not a PNG or JPEG picture";
  return {};
}

PictureDecoder::Result PictureDecoder::Decode(std::string_view bytes, int maxSide) {
  Result r;
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    r.error = "the picture file is too large";
    return r;
  }
  Header h = ReadHeader(bytes, r.error);
  if (h.format == Format::Unknown) return r;
  // Both formats can carry a zero in these fields, and this stops it before the loader.
  if (h.width <= 0 || h.height <= 0) {
    r.error = "the picture has no pixels";
    return r;
  }
  // Each side is tested by itself and may equal the cap: with 4096, a 4096x4096 picture passes and
  // a 5000x10 one does not.
  if (h.width > maxSide || h.height > maxSide) {
    r.error = fmt::format("the picture is {}x{} pixels, more than the {} allowed per side", h.width,
                          h.height, maxSide);
    return r;
  }

  // Has to precede the loader call below, which relies on the chunks having been checked.
  if (h.format == Format::Png && !PngChunksFit(bytes, r.error)) return r;

  platform::DecodedPicture d = platform::DecodePicture(
      bytes, h.format == Format::Png ? platform::PictureFormat::Png : platform::PictureFormat::Jpeg,
      maxSide);
  r.picture = std::move(d.picture);
  r.error = std::move(d.error);
  return r;
}

}  // namespace pl
