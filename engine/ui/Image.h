// A UI picture: a plain coloured rectangle, or a sprite by name (UiSprites) or a picture set in
// code (a downloaded promotion picture), tinted by its colour. Drawn simple, sliced (corners
// kept, for rounded panels and buttons) or filled (horizontal, vertical or radial gauges and
// countdown rings). The on-screen steering wheel turns its image through `rotation`.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace pl::ui {

PL_ENUM(ImageType, Simple, Sliced, Filled)
PL_ENUM(FillMethod, Horizontal, Vertical, Radial360)
// Horizontal fills grow from the left (Start) or the right; vertical ones from the bottom
// (Start) or the top. Radial fills start at the top.
PL_ENUM(FillOrigin, Start, End)

class Image : public Graphic {
 public:
  ImageType imageType =
      ImageType::Simple;  // "imageType" in scene files ("type" names the component)
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  float fillAmount = 1;         // 0..1, for Filled
  bool fillClockwise = true;    // for Radial360
  bool preserveAspect = false;  // fit the picture into the rectangle without stretching it
  float rotation = 0;           // degrees, clockwise on screen, about the centre (Simple only)

  static void Describe(Fields<Image>& f);

  const std::string& sprite() const { return _spriteName; }
  // A sprite by name; an unknown name is logged and the current picture is kept.
  void SetSprite(std::string_view name);
  // A picture made in code or downloaded; `border` as Sprite::border. nullptr: none.
  void SetPicture(ImagePtr picture, Vec4 border = {0, 0, 0, 0});
  const ::pl::Image* picture() const { return _picture.get(); }

  void Populate(UiDrawList& list, const UiRect& rect, const Color& color,
                const Vec4& clip) override;

 private:
  const ::pl::Image* RadialPicture();

  std::string _spriteName;
  ImagePtr _picture;
  Vec4 _border{0, 0, 0, 0};
  // The picture with the part beyond the radial fill cleared, rebuilt when the fill changes.
  ImagePtr _radial;
  float _radialAmount = -1;
  bool _radialClockwise = true;
  const ::pl::Image* _radialSource = nullptr;
};

}  // namespace pl::ui
