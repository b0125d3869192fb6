/*
 * Makes the named pictures by sampling distance functions pixel by pixel, and keeps them in one
 * map for the life of the program. A lookup tries the map first; on a miss it searches the table
 * of makers, runs the matching one and stores its result, so a picture is drawn once and only if
 * asked for. Registered pictures go into the same map and therefore win over a maker of the same
 * name. Makers build shapes by combining distances: the minimum joins two shapes, the maximum
 * keeps their overlap, and subtracting a constant grows the outline by that many pixels.
 */
#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace pl::ui {
namespace {

// Signed distance fields in pixels (negative inside), sampled once per pixel; the edge gets
// one pixel of coverage ramp, which is all the anti-aliasing a UI picture needs.
using Field = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 c, float r) {
  return glm::length(p - c) - r;
}

// `half` includes the rounded corners: q is measured from a box shrunk by `radius`, which the last
// term adds back. The first term counts outside that inner box, the second inside it. At the
// centre of a box with half size 31.5 and radius 16, q is -15.5, so the result is 0 - 15.5 - 16 =
// -31.5, the true distance to the side.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
  Vec2 q = glm::abs(p - c) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// h is how far along a-b the nearest point lies, clamped to the segment so that the ends come out
// round. The points a and b must differ, because their squared distance is the divisor.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = math::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}

// Needs at least one vertex, and neighbouring vertices must differ. Squared distances are compared
// along the way, so one square root at the end is enough.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * math::Clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    // Even-odd rule: each edge crossed by a ray towards larger x flips `inside`. The first test
    // passes only when the edge's ends lie on different sides of p.y, which also keeps the
    // division below from dividing by zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Negating b turns it inside out, so the maximum keeps what is in a and not in b.
float Subtract(float a, float b) {
  return std::max(a, -b);
}

ImagePtr Draw(int w, int h, const Field& field) {
  auto img = std::make_shared<Image>(w, h);
  img->mipmaps = false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Sampled at the pixel's centre. A distance of -0.5 or less gives full alpha, 0.5 or more
      // gives none, and an edge right through the centre (0) gives 0.5, stored as 128.
      float d = field(Vec2(x + 0.5f, y + 0.5f));
      float a = math::Clamp01(0.5f - d);
      uint8_t* px = img->Pixel(x, y);
      // Colour stays white even where alpha is 0, so a soft edge carries no dark fringe.
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  }
  return img;
}

// Ten vertices, 36 degrees apart, alternate between the two radii. The first is an outer one at
// -90 degrees, towards row 0.
std::vector<Vec2> Star(Vec2 c, float outer, float inner) {
  std::vector<Vec2> v;
  for (int i = 0; i < 10; ++i) {
    float angle = (-90.0f + 36.0f * static_cast<float>(i)) * math::kDeg2Rad;
    float r = i % 2 == 0 ? outer : inner;
    v.emplace_back(c.x + r * std::cos(angle), c.y + r * std::sin(angle));
  }
  return v;
}

Sprite Arrow(float angleDegrees) {
  // A rounded triangle pointing right, turned to the direction asked for.
  const Vec2 c(64, 64);
  const float a = angleDegrees * math::kDeg2Rad;
  auto turn = [&](Vec2 p) {
    return c + Vec2(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
  };
  // Offsets from the centre before turning: at 90 degrees (40, 0) becomes (0, 40), so the tip
  // lands at (64, 104). The farthest corner is about 50.5 pixels out, 56.5 with the rounding, so
  // the arrow fits the 64 available at any angle.
  std::vector<Vec2> tri = {turn({40, 0}), turn({-28, -42}), turn({-28, 42})};
  return {Draw(128, 128, [tri](Vec2 p) { return Polygon(p, tri) - 6; }), {}};
}

// Holds a maker instead of a finished picture, so listing or searching the names draws nothing.
struct Builtin {
  const char* name;
  std::function<Sprite()> make;
};

const std::vector<Builtin>& Builtins() {
  static const std::vector<Builtin> list = {
      {"Square",
       [] {
         // A constant distance well inside the shape makes every pixel opaque, with no soft edge.
         return Sprite{Draw(8, 8, [](Vec2) { return -8.0f; }), {}};
       }},
      {"RoundedRect",
       [] {
         return Sprite{Draw(64, 64,
                            [](Vec2 p) {
                              // The half size of 31.5 puts the outline on the centres of the
                              // outermost pixels, leaving room for the ramp. The border of 20 is
                              // wider than the 16 pixel corners, so slicing stretches only
                              // straight edges.
                              return Box(p, {32, 32}, {31.5f, 31.5f}, 16);
                            }),
                       {20, 20, 20, 20}};
       }},
      {"RoundedRectOutline",
       [] {
         return Sprite{Draw(64, 64,
                            [](Vec2 p) {
                              float outer = Box(p, {32, 32}, {31.5f, 31.5f}, 16);
                              // Keeps distances from -4 to 0, a band 4 pixels thick: at -2 the
                              // result is -2 (drawn), at -10 it is 6 (empty).
                              return Subtract(outer, outer + 4);
                            }),
                       {20, 20, 20, 20}};
       }},
      {"Circle",
       [] {
         return Sprite{Draw(128, 128, [](Vec2 p) { return Circle(p, {64, 64}, 63); }), {}};
       }},
      {"Ring",
       [] {
         return Sprite{Draw(128, 128,
                            [](Vec2 p) {
                              // The absolute value turns a disc into a line along its edge; minus
                              // 6 makes that a band from radius 51 to 63.
                              return std::abs(Circle(p, {64, 64}, 57)) - 6;
                            }),
                       {}};
       }},
      {"SteeringWheel",
       [] {
         return Sprite{Draw(256, 256,
                            [](Vec2 p) {
                              const Vec2 c(128, 128);
                              float rim = std::abs(Circle(p, c, 113)) - 11;
                              float hub = Circle(p, c, 28);
                              // The spokes end 108 pixels from the centre, within the rim's band
                              // of 102 to 124, so no gap shows and their round ends don't poke
                              // out.
                              float spokes = std::min({Capsule(p, c, {20, 128}, 9),
                                                       Capsule(p, c, {236, 128}, 9),
                                                       Capsule(p, c, {128, 236}, 10)});
                              // A grip mark at the top shows how far the wheel is turned.
                              float mark = Box(p, {128, 14}, {9, 14}, 4);
                              return std::min({rim, hub, spokes, mark});
                            }),
                       {}};
       }},
      {"ArrowRight", [] { return Arrow(0); }},
      {"ArrowDown", [] { return Arrow(90); }},
      {"ArrowLeft", [] { return Arrow(180); }},
      {"ArrowUp", [] { return Arrow(270); }},
      {"Pedal",
       [] {
         // Solid all over, so nothing behind shows through; the grooves are darker.
         auto grooves = [](Vec2 p) {
           float g = 1e9f;
           for (int i = 0; i < 5; ++i) {
             // Centre lines at 44, 70, 96, 122 and 148, evenly placed about the middle of the 192
             // rows.
             float y = 44 + 26.0f * static_cast<float>(i);
             g = std::min(g, Capsule(p, {30, y}, {98, y}, 5));
           }
           return g;
         };
         ImagePtr img = Draw(128, 192, [](Vec2 p) { return Box(p, {64, 96}, {62, 94}, 22); });
         for (int y = 0; y < img->height; ++y)
           for (int x = 0; x < img->width; ++x) {
             const float g = math::Clamp01(0.5f - grooves(Vec2(x + 0.5f, y + 0.5f)));
             uint8_t* px = img->Pixel(x, y);
             // Only colour is rewritten; alpha keeps the outline drawn above. Full groove coverage
             // gives 255 * 0.6 = 153, none gives 255.
             px[0] = px[1] = px[2] = static_cast<uint8_t>(std::lround(255 * (1 - 0.4f * g)));
           }
         return Sprite{img, {}};
       }},
      {"Star",
       [] {
         // The star reaches 62 pixels up but only about 50 down, so its centre sits below the
         // picture's middle to balance it.
         auto v = Star({64, 68}, 62, 26);
         return Sprite{Draw(128, 128, [v](Vec2 p) { return Polygon(p, v) - 1; }), {}};
       }},
      {"Lock",
       [] {
         return Sprite{
             Draw(128, 128,
                  [](Vec2 p) {
                    float body = Box(p, {64, 84}, {42, 34}, 8);
                    float shackle = std::abs(Circle(p, {64, 50}, 26)) - 8;
                    shackle = std::max(shackle, p.y - 56);  // the upper half only
                    // The legs span x 30 to 46 and 82 to 98, the same as the ring's sides, and
                    // carry the shackle down into the body.
                    float legs = std::min(Box(p, {38, 56}, {8, 8}, 0), Box(p, {90, 56}, {8, 8}, 0));
                    float hole = std::min(Circle(p, {64, 78}, 9), Box(p, {64, 92}, {4, 12}, 2));
                    return Subtract(std::min({body, shackle, legs}), hole);
                  }),
             {}};
       }},
      {"Pause",
       [] {
         return Sprite{
             Draw(128, 128,
                  [](Vec2 p) {
                    return std::min(Box(p, {42, 64}, {14, 48}, 6), Box(p, {86, 64}, {14, 48}, 6));
                  }),
             {}};
       }},
      {"Play",
       [] {
         std::vector<Vec2> tri = {{104, 64}, {34, 20}, {34, 108}};
         return Sprite{Draw(128, 128, [tri](Vec2 p) { return Polygon(p, tri) - 6; }), {}};
       }},
      {"Close",
       [] {
         return Sprite{Draw(128, 128,
                            [](Vec2 p) {
                              return std::min(Capsule(p, {24, 24}, {104, 104}, 11),
                                              Capsule(p, {104, 24}, {24, 104}, 11));
                            }),
                       {}};
       }},
      {"Check",
       [] {
         return Sprite{Draw(128, 128,
                            [](Vec2 p) {
                              return std::min(Capsule(p, {20, 66}, {50, 98}, 11),
                                              Capsule(p, {50, 98}, {108, 30}, 11));
                            }),
                       {}};
       }},
      {"Coin",
       [] {
         return Sprite{Draw(128, 128,
                            [](Vec2 p) {
                              float disc = Circle(p, {64, 64}, 62);
                              float groove = std::abs(Circle(p, {64, 64}, 46)) - 3;
                              // Cuts out radii 43 to 49, leaving an inner disc and an outer rim.
                              return Subtract(disc, groove);
                            }),
                       {}};
       }},
      {"Camera",
       [] {
         return Sprite{Draw(128, 128,
                            [](Vec2 p) {
                              float body = Box(p, {64, 70}, {56, 38}, 10);
                              float top = Box(p, {64, 30}, {22, 10}, 4);
                              float lens = std::abs(Circle(p, {64, 72}, 20)) - 5;
                              float cut = Subtract(std::min(body, top), Circle(p, {64, 72}, 30));
                              // The lens ring (radius 15 to 25) is joined after the cut of radius
                              // 30; joined earlier, it would be cut away with the body.
                              return std::min(cut, lens);
                            }),
                       {}};
       }},
      {"Gradient",
       [] {
         auto img = std::make_shared<Image>(4, 64);
         img->mipmaps = false;
         for (int y = 0; y < 64; ++y) {
           for (int x = 0; x < 4; ++x) {
             uint8_t* px = img->Pixel(x, y);
             px[0] = px[1] = px[2] = 255;
             // Integer arithmetic from opaque to clear: row 0 gives 255, row 31 gives 130, row 63
             // gives 0.
             px[3] = static_cast<uint8_t>(255 - y * 255 / 63);
           }
         }
         return Sprite{img, {}};
       }},
  };
  return list;
}

// std::less<> allows lookups by string_view without building a string. Map entries don't move when
// others are added, so the pointers Find returns stay valid.
std::map<std::string, Sprite, std::less<>>& Library() {
  static std::map<std::string, Sprite, std::less<>> library;
  return library;
}

}  // namespace

const Sprite* UiSprites::Find(std::string_view name) {
  auto& lib = Library();
  if (auto it = lib.find(name); it != lib.end()) return &it->second;
  for (const Builtin& b : Builtins()) {
    if (name == b.name) return &lib.emplace(std::string(name), b.make()).first->second;
  }
  return nullptr;
}

// Assigns into an existing entry in place, so a pointer Find gave out earlier for this name now
// shows the new picture.
void UiSprites::Register(std::string name, ImagePtr image, Vec4 border) {
  Library()[std::move(name)] = Sprite{std::move(image), border};
}

std::string UiSprites::KnownNames() {
  std::vector<std::string> names;
  for (const Builtin& b : Builtins()) names.emplace_back(b.name);
  for (const auto& [n, s] : Library()) {
    // Built-ins already drawn are in the map too and would be listed twice without this check.
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace pl::ui
