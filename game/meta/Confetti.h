// A shower of paper confetti over the completed dialog: when it is shown, `count` small
// coloured squares burst up from the top of its rectangle, then flutter down, turning, and
// fade out over about two seconds of real time. Draws only (never catches a touch), from a
// fixed pool, and nothing when the player turned particles off.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace pl {

class Confetti : public ui::Graphic {
 public:
  int count = 80;
  float seconds = 2.2f;  // how long a piece lives

  Confetti() { raycastTarget = false; }
  static void Describe(Fields<Confetti>& f);

  void Populate(UiDrawList& list, const ui::UiRect& rect, const Color& color,
                const Vec4& clip) override;
  void OnEnable() override;
  void Update() override;

  // Pieces still falling.
  int alive() const;

 private:
  struct Piece {
    Vec2 position, velocity;  // canvas pixels, relative to the rectangle's top centre
    float angle, spin, size, age, flutter;
    Color color;
  };
  std::vector<Piece> _pieces;
  ImagePtr _picture;
  uint32_t _seed = 12345;
  float Random();
};

}  // namespace pl
