/*
 * Turns a rectangle, a colour and an optional picture into quads: one for a plain or filled image,
 * up to nine for a sliced one. Sprite name, picture and border change together, whether set from
 * scene data, SetSprite or SetPicture. Populate fits the rectangle to the picture's aspect if
 * asked, then chooses the pieces by imageType, and AddQuad drops those that are empty, transparent
 * or outside the clip. A partial radial fill draws a masked copy that RadialPicture keeps until
 * its inputs change.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSprites.h"

namespace pl::ui {
namespace {

// The clip holds x, y, width and height; a width or height of 0 or less means no clipping.
// Rectangles that only share an edge do not overlap.
bool Overlaps(const UiRect& r, const Vec4& clip) {
  if (clip.z <= 0 || clip.w <= 0) return true;
  return r.x < clip.x + clip.z && r.y < clip.y + clip.w && r.x + r.width > clip.x &&
         r.y + r.height > clip.y;
}

void AddQuad(UiDrawList& list, const UiRect& r, const Color& color, const ::pl::Image* image,
             const Vec4& uv, const Vec4& clip, float rotation = 0) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0 || !Overlaps(r, clip)) return;
  UiQuad q;
  q.position = r.center();
  q.size = r.size();
  q.rotation = rotation;
  q.color = color;
  q.image = image;
  q.uv = uv;
  q.clip = clip;
  list.Add(q);
}

}  // namespace

void Image::Describe(Fields<Image>& f) {
  DescribeGraphic(f);
  // An empty name clears the picture. An unknown one throws before any member is written, whereas
  // SetSprite only logs a warning and keeps the old picture.
  f.Custom("sprite", [](Image& img, const Json& j, LoadContext&) {
    if (!j.is_string()) throw FieldError("expects a sprite name, got " + DescribeJson(j));
    const std::string name = j.get<std::string>();
    const Sprite* s = name.empty() ? nullptr : UiSprites::Find(name);
    if (!name.empty() && !s)
      throw FieldError("names unknown sprite \"" + name + "\" (known: " + UiSprites::KnownNames() +
                       ")");
    img._spriteName = name;
    img._picture = s ? s->image : nullptr;
    img._border = s ? s->border : Vec4(0);
  });
  f.Field("imageType", &Image::imageType);
  f.Field("fillMethod", &Image::fillMethod);
  f.Field("fillOrigin", &Image::fillOrigin);
  f.Field("fillAmount", &Image::fillAmount);
  f.Field("fillClockwise", &Image::fillClockwise);
  f.Field("preserveAspect", &Image::preserveAspect);
  f.Field("rotation", &Image::rotation);
}

void Image::SetSprite(std::string_view name) {
  if (name.empty()) {
    SetPicture(nullptr);
    return;
  }
  const Sprite* s = UiSprites::Find(name);
  if (!s) {
    Log::Warning("{}: Image: unknown sprite \"{}\" (known: {}); the picture is unchanged.",
                 gameObject().Path(), name, UiSprites::KnownNames());
    return;
  }
  _spriteName = name;
  _picture = s->image;
  _border = s->border;
}

void Image::SetPicture(ImagePtr picture, Vec4 border) {
  // The picture no longer comes from a named sprite, so the old name must not linger.
  _spriteName.clear();
  _picture = std::move(picture);
  _border = border;
}

// Builds a copy of the picture, or of a white 64 x 64 square when there is none, with alpha 0
// outside the filled turn. The image belongs to _radial, and a later call may overwrite its
// pixels.
const ::pl::Image* Image::RadialPicture() {
  static const ImagePtr blank = [] {
    auto img = std::make_shared<::pl::Image>(64, 64);
    std::fill(img->rgba.begin(), img->rgba.end(), uint8_t{255});
    return img;
  }();
  const ::pl::Image* source = _picture ? _picture.get() : blank.get();
  const float amount = math::Clamp01(fillAmount);
  // Rebuilding visits every pixel, so tiny changes reuse the copy: 0.5 to 0.5005 is below 1/1024.
  // The comparison is with the amount last built, so slow growth still adds up to a rebuild.
  if (_radial && _radialSource == source && _radialClockwise == fillClockwise &&
      std::abs(_radialAmount - amount) < 1.0f / 1024.0f)
    return _radial.get();
  if (!_radial || _radial->width != source->width || _radial->height != source->height) {
    _radial = std::make_shared<::pl::Image>(source->width, source->height);
    _radial->mipmaps = false;
  }
  const float cx = static_cast<float>(source->width) * 0.5f;
  const float cy = static_cast<float>(source->height) * 0.5f;
  for (int y = 0; y < source->height; ++y) {
    for (int x = 0; x < source->width; ++x) {
      // Clockwise on screen from twelve o'clock, as a fraction of a turn.
      float turn = std::atan2(x + 0.5f - cx, cy - (y + 0.5f)) / (2 * math::kPi);
      // The left half comes out negative: nine o'clock is -0.25 and becomes 0.75.
      // Counter-clockwise mirrors that to 0.25, so an amount of 0.5 keeps the right half clockwise
      // and the left half otherwise.
      if (turn < 0) turn += 1;
      if (!fillClockwise) turn = 1 - turn;
      const uint8_t* src = source->Pixel(x, y);
      uint8_t* dst = _radial->Pixel(x, y);
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = turn < amount ? src[3] : 0;
    }
  }
  // The pixels were rewritten inside the same image object, so the pointer alone does not show the
  // change; the version does.
  _radial->version++;
  _radialSource = source;
  _radialAmount = amount;
  _radialClockwise = fillClockwise;
  return _radial.get();
}

void Image::Populate(UiDrawList& list, const UiRect& rect, const Color& color, const Vec4& clip) {
  const ::pl::Image* pic = _picture.get();
  UiRect r = rect;
  // Shrinks the longer side and keeps the centre: a square picture in a 200 x 100 rectangle is
  // drawn 100 x 100, starting 50 further right.
  if (preserveAspect && pic && pic->width > 0 && pic->height > 0 && r.width > 0 && r.height > 0) {
    const float aspect = static_cast<float>(pic->width) / static_cast<float>(pic->height);
    const Vec2 size = r.width / r.height > aspect ? Vec2(r.height * aspect, r.height)
                                                  : Vec2(r.width, r.width / aspect);
    const Vec2 c = r.center();
    r = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
  }

  if (imageType == ImageType::Filled) {
    const float fill = math::Clamp01(fillAmount);
    if (fill <= 0) return;
    const bool fromStart = fillOrigin == FillOrigin::Start;
    switch (fillMethod) {
      case FillMethod::Horizontal: {
        // Rectangle and uv are cut by the same share, so the picture is cropped, not squeezed. A
        // fill of 0.25 from the end of a 200 wide rectangle draws the last 50 pixels with u from
        // 0.75 to 1.
        const float w = r.width * fill;
        UiRect part{fromStart ? r.x : r.x + r.width - w, r.y, w, r.height};
        Vec4 uv = fromStart ? Vec4(0, 0, fill, 1) : Vec4(1 - fill, 0, 1, 1);
        AddQuad(list, part, color, pic, uv, clip);
        return;
      }
      case FillMethod::Vertical: {
        // Start is the bottom edge here, as y runs downwards: a fill of 0.25 at height 100 begins
        // at y + 75 with v from 0.75 to 1.
        const float h = r.height * fill;
        UiRect part{r.x, fromStart ? r.y + r.height - h : r.y, r.width, h};
        Vec4 uv = fromStart ? Vec4(0, 1 - fill, 1, 1) : Vec4(0, 0, 1, fill);
        AddQuad(list, part, color, pic, uv, clip);
        return;
      }
      case FillMethod::Radial360:
        // A full turn needs no mask, so the picture itself is drawn.
        AddQuad(list, r, color, fill >= 1 ? pic : RadialPicture(), {0, 0, 1, 1}, clip);
        return;
    }
  }

  const bool sliced = imageType == ImageType::Sliced && pic &&
                      (_border.x + _border.z > 0 || _border.y + _border.w > 0);
  if (!sliced) {
    AddQuad(list, r, color, pic, {0, 0, 1, 1}, clip, rotation);
    return;
  }
  // Nine pieces: corners keep their size (shrunk together when the rectangle is too small),
  // edges stretch along one axis, the middle along both.
  const float pw = static_cast<float>(pic->width), ph = static_cast<float>(pic->height);
  // Borders of 20 and 20 in a 30 wide rectangle give s 0.75: each corner is 15 wide and the middle
  // column has no width, so AddQuad skips it.
  const float s =
      std::min({1.0f, _border.x + _border.z > 0 ? r.width / (_border.x + _border.z) : 1.0f,
                _border.y + _border.w > 0 ? r.height / (_border.y + _border.w) : 1.0f});
  const float xs[4] = {r.x, r.x + _border.x * s, r.x + r.width - _border.z * s, r.x + r.width};
  const float ys[4] = {r.y, r.y + _border.y * s, r.y + r.height - _border.w * s, r.y + r.height};
  // Picture coordinates use the unscaled border, so shrunken corners still show their whole part
  // of the picture.
  const float us[4] = {0, _border.x / pw, 1 - _border.z / pw, 1};
  const float vs[4] = {0, _border.y / ph, 1 - _border.w / ph, 1};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      UiRect piece = UiRect::FromMinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
      AddQuad(list, piece, color, pic, {us[col], vs[row], us[col + 1], vs[row + 1]}, clip);
    }
  }
}

PL_COMPONENT(Image)

}  // namespace pl::ui
