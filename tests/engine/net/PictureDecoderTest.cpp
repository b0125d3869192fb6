/*
 * Checks that PNG and JPEG bytes decode to RGBA pixels, and that other or damaged input gives no
 * picture and a telling error. The good files come from MakePicture, whose pixel values are known
 * in advance. The damaged ones are those same files with a size field overwritten or the tail cut
 * off, so each differs from a decodable file in one respect.
 */
#include "engine/net/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "TestPictures.h"

namespace pl {
namespace {

using test::MakePicture;
using test::PictureFile;

// PNG is lossless, so the comparison is exact. At this size the pattern never wraps round a byte:
// the last pixel, (4, 3), is {160, 180, 160, 105}. Alpha below 255 shows that transparency
// survives too.
TEST(PictureDecoder, PngKeepsEveryPixelAndItsAlpha) {
  std::string png = MakePicture(5, 4, PictureFile::Png);
  PictureDecoder::Result r = PictureDecoder::Decode(png, 4096);
  ASSERT_TRUE(r.picture) << r.error;
  ASSERT_EQ(r.picture->width, 5);
  ASSERT_EQ(r.picture->height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      auto want = test::PatternPixel(x, y);
      const uint8_t* got = r.picture->Pixel(x, y);
      for (int c = 0; c < 4; ++c) EXPECT_EQ(got[c], want[c]) << x << "," << y << " channel " << c;
    }
  }
}

TEST(PictureDecoder, JpegDecodesToItsSizeAndColour) {
  // A flat picture, because JPEG blurs neighbouring pixels into each other and the pattern's steps
  // would not come back near their values.
  std::string jpg = MakePicture(24, 16, PictureFile::Jpeg, /*flat=*/true);
  PictureDecoder::Result r = PictureDecoder::Decode(jpg, 4096);
  ASSERT_TRUE(r.picture) << r.error;
  EXPECT_EQ(r.picture->width, 24);
  EXPECT_EQ(r.picture->height, 16);
  const uint8_t* p = r.picture->Pixel(12, 8);
  // Lossy: near the flat colour, fully opaque.
  EXPECT_NEAR(p[0], 200, 8);
  EXPECT_NEAR(p[1], 40, 8);
  EXPECT_NEAR(p[2], 90, 8);
  EXPECT_EQ(p[3], 255);
}

// Pokes a big-endian number into a copy of `bytes`.
std::string WithBig(std::string bytes, size_t at, uint32_t value, int width) {
  // Most significant byte first: 5000 in four bytes becomes 00 00 13 88. The caller must keep at +
  // width within the string.
  for (int i = 0; i < width; ++i)
    bytes[at + i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xff);
  return bytes;
}

// Returns the offset of the 0xff that opens a baseline (c0) or progressive (c2) frame header, or
// npos. The search starts after the two-byte start marker. From that offset the header holds two
// marker bytes, two of length and one of precision, so the row count sits at +5.
size_t JpegFrameHeader(const std::string& jpg) {
  for (size_t i = 2; i + 1 < jpg.size(); ++i) {
    auto m = static_cast<uint8_t>(jpg[i + 1]);
    if (static_cast<uint8_t>(jpg[i]) == 0xff && (m == 0xc0 || m == 0xc2)) return i;
  }
  return std::string::npos;
}

// In a PNG the width is at byte 16 and the height at byte 20, after the signature, chunk length
// and chunk type. Cutting at 20 therefore leaves a width but no height. Three billion rows is over
// the 2^31 - 1 that PNG allows, hence a different error from the one for the cap.
TEST(PictureDecoder, RefusesWhatItShouldNotDecode) {
  const std::string png = MakePicture(4, 4, PictureFile::Png);
  const std::string jpg = MakePicture(16, 16, PictureFile::Jpeg);
  const size_t sof = JpegFrameHeader(jpg);
  // Must stop the test here: npos + 5 wraps round to 4, and the patch below would land on the
  // wrong bytes.
  ASSERT_NE(sof, std::string::npos);
  struct Case {
    const char* name;
    std::string bytes;
    int maxSide;
    const char* error;  // a fragment of the expected error
  } cases[] = {
      // SDL2_image's format-guessing loader would take these; the game only shows PNG and JPEG.
      {"a BMP file", MakePicture(4, 4, PictureFile::Bmp), 4096, "not a PNG or JPEG"},
      {"a GIF signature", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", 4096, "not a PNG or JPEG"},
      {"an HTML error page", "<html><body>Not found</body></html>", 4096, "not a PNG or JPEG"},
      {"nothing", "", 4096, "not a PNG or JPEG"},
      // A header claiming a huge picture is refused before any pixel is decoded.
      {"a PNG header claiming 5000 pixels wide", WithBig(png, 16, 5000, 4), 4096,
       "5000x4 pixels, more than the 4096"},
      {"a PNG header claiming 3 billion rows", WithBig(png, 20, 3000000000u, 4), 4096,
       "impossible size"},
      {"a JPEG frame claiming 60000 rows", WithBig(jpg, sof + 5, 60000, 2), 4096,
       "16x60000 pixels"},
      {"a PNG just over a small cap", png, 3, "4x4 pixels, more than the 3"},
      {"a PNG cut short in its header", png.substr(0, 20), 4096, "cut short"},
      {"a PNG cut short in its pixels", png.substr(0, png.size() / 2), 4096, "cut short"},
      {"a JPEG with no frame header", "\xff\xd8\xff\xd9", 4096, "no frame header"},
  };
  for (const Case& c : cases) {
    // A refusal has two halves: no picture, and an error text that gives the reason.
    PictureDecoder::Result r = PictureDecoder::Decode(c.bytes, c.maxSide);
    EXPECT_FALSE(r.picture) << c.name;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
  // The cap itself is allowed.
  EXPECT_TRUE(PictureDecoder::Decode(png, 4).picture);
}

}  // namespace
}  // namespace pl
