#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "engine/render/Painter.h"

namespace pl {
namespace {

Color Rgb(int r, int g, int b, float a = 1) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

const Color kAsphalt = Rgb(78, 80, 84);
const Color kPaint = Rgb(236, 236, 228);
const Color kYellowPaint = Rgb(240, 196, 40);

ImagePtr Make(int w, int h, bool repeat) {
  auto img = std::make_shared<Image>(w, h);
  img->repeat = repeat;
  return img;
}

ImagePtr Asphalt() {
  auto img = Make(256, 256, true);
  Painter p(*img);
  p.Fill(kAsphalt);
  // Broad patches of wear, finer mottling, then the grit of the aggregate: light stones and
  // dark tar spots.
  p.Noise(0.1f, 64, 41);
  p.Noise(0.12f, 16, 11);
  p.Speckle(900, 0.7f, Rgb(150, 150, 148, 0.55f), 43);
  p.Speckle(500, 0.9f, Rgb(40, 42, 46, 0.6f), 47);
  return img;
}

// Paint that has worn a little: lines carry a faint version of the asphalt grain and a
// scatter of tiny chips where the asphalt shows through.
void WornPaint(Image& img, uint32_t seed) {
  Painter p(img);
  p.Noise(0.05f, 8, seed);
  p.Speckle(img.width * img.height / 300, 0.6f, Rgb(96, 98, 102, 0.35f), seed + 1);
}

ImagePtr Road(bool solidCentre) {
  auto img = Asphalt();
  Painter p(*img);
  const float w = 256;
  // Edge lines about 15 cm wide on a 7 m road, 25 cm in from the kerb.
  p.FillRect(w * 0.035f, 0, w * 0.057f, w, kPaint);
  p.FillRect(w * 0.943f, 0, w * 0.965f, w, kPaint);
  if (solidCentre) {
    p.FillRect(w * 0.478f, 0, w * 0.494f, w, kYellowPaint);
    p.FillRect(w * 0.506f, 0, w * 0.522f, w, kYellowPaint);
  } else {
    p.FillRect(w * 0.489f, w * 0.1f, w * 0.511f, w * 0.6f, kPaint);
  }
  WornPaint(*img, 5);
  return img;
}

ImagePtr ParkingBay() {
  auto img = Make(256, 256, false);
  Painter p(*img);
  p.Fill(Rgb(70, 74, 80));
  p.Noise(0.12f, 16, 23);
  const float line = 10;
  // Open towards the bottom of the picture (-Z on a plane): the way in.
  p.FillRect(0, 0, 256, line, kPaint);
  p.FillRect(0, 0, line, 256, kPaint);
  p.FillRect(256 - line, 0, 256, 256, kPaint);
  // A hatched stop strip at the head of the bay.
  for (int i = 0; i < 8; ++i) {
    const float x = 24 + i * 28.0f;
    p.Line({x, 38}, {x + 16, 16}, 5, Rgb(236, 236, 228, 0.8f));
  }
  WornPaint(*img, 29);
  return img;
}

enum LampBit { kRed = 1, kYellow = 2, kGreen = 4 };

ImagePtr Lamp(int lit) {
  auto img = Make(64, 160, false);
  Painter p(*img);
  p.Fill(Rgb(30, 32, 34));
  p.Noise(0.08f, 8, 41);
  const struct {
    int bit;
    Color on, off;
  } lamps[] = {{kRed, Rgb(255, 60, 40), Rgb(70, 18, 14)},
               {kYellow, Rgb(255, 190, 40), Rgb(70, 52, 14)},
               {kGreen, Rgb(60, 255, 120), Rgb(14, 60, 30)}};
  for (int i = 0; i < 3; ++i) {
    const float cy = 28 + i * 52.0f;
    // Visor shadow above each lamp.
    p.FillCircle(32, cy, 23, Rgb(12, 12, 14));
    const bool on = (lit & lamps[i].bit) != 0;
    if (on) {
      Color glow = lamps[i].on;
      glow.a = 0.35f;
      p.FillCircle(32, cy, 22, glow);
      p.FillCircle(32, cy, 18, lamps[i].on);
      // A bright core: the lit lamp is by far the lightest of the three even without its
      // colour, so which one is lit (red top, amber middle, green bottom) reads in grey too.
      const Color& c = lamps[i].on;
      p.FillCircle(32, cy, 12,
                   {c.r + (1 - c.r) * 0.6f, c.g + (1 - c.g) * 0.6f, c.b + (1 - c.b) * 0.6f, 1});
      p.FillCircle(28, cy - 5, 6, Rgb(255, 255, 240, 0.6f));
    } else {
      p.FillCircle(32, cy, 18, lamps[i].off);
    }
  }
  return img;
}

ImagePtr SignStop() {
  auto img = Make(256, 256, false);
  Painter p(*img);
  p.Fill(Rgb(255, 255, 255, 0));
  std::vector<Vec2> outer, inner;
  for (int i = 0; i < 8; ++i) {
    const float a = (22.5f + 45.0f * i) * math::kDeg2Rad;
    outer.push_back({128 + 124 * std::cos(a), 128 + 124 * std::sin(a)});
    inner.push_back({128 + 112 * std::cos(a), 128 + 112 * std::sin(a)});
  }
  p.FillConvex(outer, Rgb(245, 245, 245));
  p.FillConvex(inner, Rgb(200, 24, 30));
  p.Text("STOP", 128, 128, 62, 13, Rgb(250, 250, 250));
  return img;
}

ImagePtr SignSpeed(const char* limit) {
  auto img = Make(256, 256, false);
  Painter p(*img);
  p.Fill(Rgb(255, 255, 255, 0));
  p.FillCircle(128, 128, 124, Rgb(250, 250, 250));
  p.Ring(128, 128, 118, 90, Rgb(210, 28, 34));
  p.Text(limit, 128, 130, 92, 15, Rgb(20, 20, 22));
  return img;
}

ImagePtr Checker() {
  auto img = Make(64, 64, true);
  Painter p(*img);
  p.Fill(Rgb(245, 245, 245));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x + y) % 2) p.FillRect(x * 8.0f, y * 8.0f, x * 8.0f + 8, y * 8.0f + 8, Rgb(25, 25, 25));
  img->mipmaps = true;
  return img;
}

ImagePtr Grass() {
  auto img = Make(256, 256, true);
  Painter p(*img);
  p.Fill(Rgb(86, 140, 62));
  p.Noise(0.18f, 64, 53);
  p.Noise(0.2f, 32, 3);
  p.Noise(0.1f, 8, 7);
  // Blades, darker and lighter, and a few pale clover heads.
  p.Strokes(700, 6, 2.5f, 1.1f, Rgb(52, 104, 40, 0.55f), 59);
  p.Strokes(600, 5, 2, 1, Rgb(132, 186, 88, 0.5f), 61);
  p.Speckle(40, 1.4f, Rgb(214, 222, 190, 0.7f), 67);
  return img;
}

ImagePtr Kerb() {
  auto img = Make(64, 64, true);
  Painter p(*img);
  p.Fill(Rgb(235, 235, 230));
  p.FillRect(0, 0, 32, 64, Rgb(200, 40, 36));
  p.Noise(0.06f, 8, 13);
  return img;
}

ImagePtr Concrete() {
  auto img = Make(128, 128, true);
  Painter p(*img);
  p.Fill(Rgb(176, 174, 168));
  // Four paving slabs, each its own shade, with mottling, grit and dark joints.
  const int tones[4] = {6, -5, -2, 4};
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2) * 64.0f, y = (i / 2) * 64.0f;
    const int t = tones[i];
    p.FillRect(x, y, x + 64, y + 64, Rgb(176 + t, 174 + t, 168 + t));
  }
  p.Noise(0.08f, 32, 71);
  p.Noise(0.08f, 8, 17);
  p.Speckle(260, 0.6f, Rgb(120, 118, 112, 0.5f), 73);
  // Joints two pixels wide; the outer ones are split over the edges so the repeat has no seam.
  const Color joint = Rgb(118, 116, 110);
  for (const float at : {0.0f, 63.0f, 127.0f}) {
    const float width = at == 63 ? 2 : 1;
    p.FillRect(0, at, 128, at + width, joint);
    p.FillRect(at, 0, at + width, 128, joint);
  }
  return img;
}

ImagePtr Windows() {
  auto img = Make(128, 128, true);
  Painter p(*img);
  p.Fill(Rgb(214, 206, 192));
  p.Noise(0.06f, 16, 19);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const float x0 = 14 + x * 64.0f, y0 = 16 + y * 64.0f;
      p.FillRect(x0 - 3, y0 - 3, x0 + 39, y0 + 37, Rgb(150, 144, 134));
      p.FillRect(x0, y0, x0 + 36, y0 + 34, Rgb(70, 96, 120));
      p.FillRect(x0, y0, x0 + 14, y0 + 34, Rgb(110, 140, 166));
      p.FillRect(x0 + 17, y0, x0 + 19, y0 + 34, Rgb(150, 144, 134));
    }
  return img;
}

// A brick house wall, 3 m to a repeat: courses of red-brown brick with mortar joints and one
// white-framed window with a sill in the middle of each repeat.
ImagePtr BrickWindows() {
  auto img = Make(128, 128, true);
  Painter p(*img);
  p.Fill(Rgb(196, 188, 176));  // mortar
  const Color bricks[] = {Rgb(150, 72, 52), Rgb(162, 82, 58), Rgb(138, 66, 50), Rgb(170, 92, 64)};
  for (int row = 0; row < 16; ++row) {
    const float y0 = row * 8.0f;
    const float shift = (row % 2) * 8.0f;
    for (int col = -1; col < 8; ++col) {
      const float x0 = col * 16.0f + shift;
      p.FillRect(x0 + 1, y0 + 1, x0 + 16, y0 + 8, bricks[(row * 7 + col * 3 + 16) % 4]);
    }
  }
  p.Noise(0.08f, 8, 53);
  // The window: frame, glass with a pale reflection, glazing bar, sill.
  p.FillRect(36, 30, 92, 98, Rgb(236, 234, 226));
  p.FillRect(41, 35, 87, 93, Rgb(62, 84, 108));
  p.FillRect(41, 35, 58, 93, Rgb(104, 132, 158));
  p.FillRect(62, 35, 66, 93, Rgb(236, 234, 226));
  p.FillRect(41, 62, 87, 65, Rgb(236, 234, 226));
  p.FillRect(32, 98, 96, 104, Rgb(210, 206, 196));
  return img;
}

// An office tower's curtain wall, 4 m to a repeat: two storeys of blue-green glass between
// pale spandrel bands, with mullions every metre.
ImagePtr OfficeGlass() {
  auto img = Make(128, 128, true);
  Painter p(*img);
  p.Fill(Rgb(200, 206, 210));
  for (int storey = 0; storey < 2; ++storey) {
    const float y0 = storey * 64.0f + 12;
    p.FillRect(0, y0, 128, y0 + 46, Rgb(58, 92, 110));
    // A sky reflection across the upper part of each pane.
    p.FillRect(0, y0, 128, y0 + 16, Rgb(92, 130, 150));
    for (int m = 0; m < 4; ++m)
      p.FillRect(m * 32.0f, y0, m * 32.0f + 3, y0 + 46, Rgb(170, 178, 184));
  }
  p.Noise(0.04f, 16, 59);
  return img;
}

// A shop's ground floor, 3 m to a repeat: a display window on a low wall beside a glazed door,
// under a fascia board.
ImagePtr Shopfront() {
  auto img = Make(128, 128, true);
  Painter p(*img);
  p.Fill(Rgb(70, 66, 64));
  p.FillRect(0, 0, 128, 18, Rgb(40, 58, 86));      // fascia
  p.FillRect(0, 18, 128, 21, Rgb(220, 220, 214));  // its trim
  p.FillRect(6, 28, 84, 106, Rgb(180, 184, 186));  // window frame
  p.FillRect(10, 32, 80, 102, Rgb(60, 82, 100));
  p.FillRect(10, 32, 34, 102, Rgb(100, 128, 150));
  p.FillRect(10, 86, 80, 102, Rgb(196, 170, 110));   // goods on display
  p.FillRect(92, 28, 122, 128, Rgb(180, 184, 186));  // door
  p.FillRect(96, 32, 118, 124, Rgb(70, 94, 112));
  p.FillRect(112, 76, 115, 86, Rgb(220, 220, 214));  // handle
  p.FillRect(0, 106, 90, 128, Rgb(112, 106, 100));   // stall riser
  p.Noise(0.05f, 16, 61);
  return img;
}

// A striped shop awning.
ImagePtr Awning() {
  auto img = Make(64, 64, true);
  Painter p(*img);
  p.Fill(Rgb(240, 236, 226));
  for (int i = 0; i < 4; ++i) p.FillRect(i * 16.0f, 0, i * 16.0f + 8, 64, Rgb(190, 52, 48));
  p.Noise(0.05f, 8, 67);
  return img;
}

// White light fading from the middle: lamp glows (blend it additively, tinted).
ImagePtr Glow() {
  auto img = Make(64, 64, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x + 0.5f - 32) / 32, dy = (y + 0.5f - 32) / 32;
      const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* px = img->Pixel(x, y);
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(a * a * 255));
    }
  return img;
}

ImagePtr Arrow() {
  auto img = Make(128, 128, false);
  Painter p(*img);
  p.Fill(Rgb(255, 255, 255, 0));
  p.FillRect(52, 50, 76, 120, kPaint);
  p.FillConvex({{64, 6}, {108, 56}, {20, 56}}, kPaint);
  return img;
}

ImagePtr Zebra() {
  auto img = Make(128, 128, true);
  Painter p(*img);
  p.Fill(kAsphalt);
  p.Noise(0.12f, 16, 31);
  p.FillRect(0, 0, 64, 128, kPaint);
  WornPaint(*img, 37);
  return img;
}

// Soft dark disc: the blob shadow under vehicles.
ImagePtr Blob() {
  auto img = Make(64, 64, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x + 0.5f - 32) / 32, dy = (y + 0.5f - 32) / 32;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - (d - 0.6f) / 0.4f, 0.0f, 1.0f);
      uint8_t* px = img->Pixel(x, y);
      px[0] = px[1] = px[2] = 0;
      px[3] = static_cast<uint8_t>(std::lround(std::sqrt(a) * 255));
    }
  return img;
}

// The sky's sprites, one picture so they draw together: a cloud across the top half, the sun
// with its glow in the bottom-left quarter. White, straight alpha: the sky tints them.
ImagePtr SkySprites() {
  auto img = Make(256, 256, false);
  // The cloud: a flat-bottomed heap of soft puffs, denser at its core.
  struct Puff {
    float x, y, r;
  };
  const Puff puffs[] = {{62, 84, 26},  {96, 70, 34},  {134, 62, 40}, {172, 74, 30},
                        {200, 88, 22}, {112, 92, 26}, {154, 94, 24}, {84, 96, 20}};
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      float density = 0;
      for (const Puff& p : puffs) {
        const float dx = (x + 0.5f - p.x) / p.r, dy = (y + 0.5f - p.y) / p.r;
        density += std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
      }
      // A flat base, fading out towards the bottom of the band.
      const float base = std::clamp((112 - (y + 0.5f)) / 18, 0.0f, 1.0f);
      const float a = std::clamp(density * 1.6f, 0.0f, 1.0f) * base;
      uint8_t* px = img->Pixel(x, y);
      // Shaded a little greyer underneath.
      const float shade = 1 - 0.18f * std::clamp((y - 50) / 60.0f, 0.0f, 1.0f);
      px[0] = px[1] = px[2] = static_cast<uint8_t>(std::lround(255 * shade));
      px[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 235));
    }
  // The sun: a bright disc in a soft glow.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float dx = (x + 0.5f - 64) / 64, dy = (y + 0.5f - 64) / 64;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float disc = std::clamp((0.26f - d) / 0.03f, 0.0f, 1.0f);
      const float glow = std::pow(std::clamp(1 - d, 0.0f, 1.0f), 2.5f) * 0.55f;
      uint8_t* px = img->Pixel(x, 128 + y);
      px[0] = 255;
      px[1] = static_cast<uint8_t>(std::lround(248 - 20 * (1 - disc)));
      px[2] = static_cast<uint8_t>(std::lround(225 - 60 * (1 - disc)));
      px[3] = static_cast<uint8_t>(std::lround(std::max(disc, glow) * 255));
    }
  return img;
}

// Particles: a soft round puff (smoke, exhaust), a bright spark with a hot core, a small
// paper square (confetti).
ImagePtr Puff() {
  auto img = Make(64, 64, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x + 0.5f - 32) / 32, dy = (y + 0.5f - 32) / 32;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1 - d, 0.0f, 1.0f);
      uint8_t* px = img->Pixel(x, y);
      px[0] = px[1] = px[2] = static_cast<uint8_t>(255 - 30 * std::clamp(dy, 0.0f, 1.0f));
      px[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
    }
  return img;
}

ImagePtr Spark() {
  auto img = Make(32, 32, false);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dx = (x + 0.5f - 16) / 16, dy = (y + 0.5f - 16) / 16;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float core = std::clamp((0.35f - d) / 0.15f, 0.0f, 1.0f);
      const float glow = std::pow(std::clamp(1 - d, 0.0f, 1.0f), 2.0f);
      uint8_t* px = img->Pixel(x, y);
      px[0] = 255;
      px[1] = static_cast<uint8_t>(std::lround(190 + 65 * core));
      px[2] = static_cast<uint8_t>(std::lround(90 + 165 * core));
      px[3] = static_cast<uint8_t>(std::lround(std::max(core, glow) * 255));
    }
  return img;
}

ImagePtr Confetti() {
  auto img = Make(16, 16, false);
  Painter p(*img);
  p.Fill(Rgb(255, 255, 255, 0));
  p.FillRect(2, 4, 14, 12, Color::White());
  return img;
}

ImagePtr Solid(const Color& c) {
  auto img = Make(4, 4, true);
  Painter(*img).Fill(c);
  img->mipmaps = false;
  return img;
}

struct Entry {
  const char* name;
  std::function<ImagePtr()> make;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"white", [] { return Solid(Color::White()); }},
      {"asphalt", Asphalt},
      {"road", [] { return Road(false); }},
      {"roadLines", [] { return Road(true); }},
      {"parkingBay", ParkingBay},
      {"zebra", Zebra},
      {"arrow", Arrow},
      {"kerb", Kerb},
      {"grass", Grass},
      {"concrete", Concrete},
      {"windows", Windows},
      {"brickWindows", BrickWindows},
      {"officeGlass", OfficeGlass},
      {"shopfront", Shopfront},
      {"awning", Awning},
      {"glow", Glow},
      {"checker", Checker},
      {"lampRed", [] { return Lamp(kRed); }},
      {"lampRedYellow", [] { return Lamp(kRed | kYellow); }},
      {"lampYellow", [] { return Lamp(kYellow); }},
      {"lampGreen", [] { return Lamp(kGreen); }},
      {"lampOff", [] { return Lamp(0); }},
      {"signStop", SignStop},
      {"signSpeed30", [] { return SignSpeed("30"); }},
      {"signSpeed50", [] { return SignSpeed("50"); }},
      {"signSpeed60", [] { return SignSpeed("60"); }},
      {"signSpeed70", [] { return SignSpeed("70"); }},
      {"blob", Blob},
      {"skySprites", SkySprites},
      {"puff", Puff},
      {"spark", Spark},
      {"confetti", Confetti},
  };
  return entries;
}

struct Cache {
  std::mutex mutex;
  std::map<std::string, ImagePtr, std::less<>> images;
};

Cache& TheCache() {
  static Cache c;
  return c;
}

}  // namespace

ImagePtr TextureLibrary::Get(std::string_view name) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  if (auto it = c.images.find(name); it != c.images.end()) return it->second;
  for (const Entry& e : Entries()) {
    if (name == e.name) {
      ImagePtr img = e.make();
      c.images.emplace(std::string(name), img);
      return img;
    }
  }
  return nullptr;
}

bool TextureLibrary::Has(std::string_view name) {
  for (const Entry& e : Entries())
    if (name == e.name) return true;
  return false;
}

const std::vector<std::string>& TextureLibrary::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Entry& e : Entries()) n.emplace_back(e.name);
    return n;
  }();
  return names;
}

std::string TextureLibrary::JoinedNames() {
  std::string s;
  for (const std::string& n : Names()) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace pl
