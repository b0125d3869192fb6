/*
 * Simulates and draws a burst of paper pieces. OnEnable deals every piece a fresh random start,
 * Update ages and moves them, and Populate turns the visible ones into quads. Age drives it all:
 * below zero a piece is still waiting, past `seconds` it is finished, and in both cases it is
 * neither moved nor drawn.
 */
#include "game/meta/Confetti.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSettings.h"
#include "engine/render/TextureLibrary.h"
#include "engine/time/Time.h"
#include "engine/ui/UiDrawList.h"

namespace pl {

PL_COMPONENT(Confetti)

void Confetti::Describe(Fields<Confetti>& f) {
  DescribeGraphic(f);
  f.Field("count", &Confetti::count);
  f.Field("seconds", &Confetti::seconds);
}

float Confetti::Random() {
  _seed = _seed * 1664525u + 1013904223u;
  // Dropping the low 8 bits of a 32-bit seed leaves 24, which a float holds exactly, so dividing
  // by 2^24 stays below 1.
  return static_cast<float>(_seed >> 8) / 16777216.0f;
}

void Confetti::OnEnable() {
  if (!_picture) _picture = TextureLibrary::Get("confetti");
  const Color palette[] = {{1, 0.32f, 0.36f, 1}, {1, 0.8f, 0.2f, 1},   {0.3f, 0.78f, 0.42f, 1},
                           {0.3f, 0.6f, 1, 1},   {0.85f, 0.45f, 1, 1}, {1, 1, 1, 1}};
  _pieces.resize(static_cast<size_t>(std::clamp(count, 0, 400)));
  for (Piece& p : _pieces) {
    const float side = Random() * 2 - 1;
    p.position = {side * 300, Random() * 20};
    // Up and out, the outer pieces further out.
    p.velocity = {side * (150 + 250 * Random()), -(350 + 400 * Random())};
    p.angle = Random() * 360;
    p.spin = (Random() * 2 - 1) * 540;
    p.size = 9 + 8 * Random();
    p.age = -Random() * 0.25f;  // not all at once
    p.flutter = Random() * 6.2831853f;
    // The factor just under 6 keeps the index within 0 to 5, the six palette entries.
    p.color = palette[static_cast<size_t>(Random() * 5.999f)];
  }
}

void Confetti::Update() {
  // Unscaled time keeps the paper falling while the game is paused; the cap turns a 0.5 s hitch
  // into a 0.1 s step, so pieces don't jump.
  const float dt = std::min(Time::unscaledDeltaTime(), 0.1f);
  for (Piece& p : _pieces) {
    p.age += dt;
    if (p.age < 0 || p.age > seconds) continue;
    // Paper falls slowly: strong air drag towards a gentle sinking speed, and a sideways sway.
    p.velocity.y += 900 * dt;
    // Pull and drag balance near 900 / 2.5 = 360 units per second downwards, whatever the launch
    // speed.
    p.velocity *= std::exp(-2.5f * dt);
    p.position += (p.velocity + Vec2(std::sin(p.age * 7 + p.flutter) * 60, 0)) * dt;
    p.angle += p.spin * dt;
  }
}

int Confetti::alive() const {
  int n = 0;
  // Pieces still waiting to start have a negative age and count as alive.
  for (const Piece& p : _pieces) n += p.age <= seconds;
  return n;
}

void Confetti::Populate(UiDrawList& list, const ui::UiRect& rect, const Color& color,
                        const Vec4& clip) {
  if (RenderSettings::quality.particles == ParticleQuality::Off) return;
  const Vec2 origin{rect.x + rect.width * 0.5f, rect.y};
  const bool low = RenderSettings::quality.particles == ParticleQuality::Low;
  for (size_t i = 0; i < _pieces.size(); ++i) {
    const Piece& p = _pieces[i];
    // Low quality draws only the even-numbered pieces, though Update still moves them all.
    if (p.age < 0 || p.age > seconds || (low && i % 2)) continue;
    UiQuad q;
    q.position = origin + p.position;
    // Turning in 3D: the square narrows and widens as it tumbles.
    q.size = {p.size * std::abs(std::cos(p.age * 9 + p.flutter)) + 2, p.size * 0.7f};
    q.rotation = p.angle;
    // Opaque until the last half second: with 0.25 s left, the factor is 0.5.
    const float fade = std::clamp((seconds - p.age) / 0.5f, 0.0f, 1.0f);
    q.color = {p.color.r * color.r, p.color.g * color.g, p.color.b * color.b,
               p.color.a * color.a * fade};
    q.image = _picture.get();
    q.clip = clip;
    list.Add(q);
  }
}

}  // namespace pl
