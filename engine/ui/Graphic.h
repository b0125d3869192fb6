// Base of everything the UI draws (Image, Text): a colour, whether it catches touches, and the
// cross-fades that game code runs on it (instruction texts fading in and out on real time).
// The colour drawn is color x the cross-fade colour x the tint of the widget that targets it
// (a pressed or disabled button), with the alpha of the canvas groups above multiplied in.
#pragma once

#include "engine/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace pl {
class UiDrawList;
}

namespace pl::ui {

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // catches touches (the hit test ignores it otherwise)

  template <typename T>
  static void DescribeGraphic(Fields<T>& f) {
    f.Field("color", &Graphic::color);
    f.Field("raycastTarget", &Graphic::raycastTarget);
  }

  // Moves the cross-fade alpha linearly from its current value to `alpha` over `duration`
  // seconds of real time (ignoreTimeScale) or of game time. A new fade replaces a running one;
  // a duration of 0 or less applies at once. The fade advances once per frame, from the frame
  // after the call, whether or not the graphic is active.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // Likewise for the cross-fade colour; with useAlpha false the alpha is left as it is.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                      bool useAlpha = true);
  // The cross-fade multiplier (starts opaque white).
  const Color& crossFadeColor() const { return _fade; }
  bool isFading() const { return _fadeActive; }

  // Set by the Selectable that targets this graphic; white when none.
  const Color& tint() const { return _tint; }
  void SetTint(const Color& tint) { _tint = tint; }

  // color x cross-fade x tint, before canvas-group alpha.
  Color drawColor() const;

  // Adds this graphic's quads for `rect`, with `color` (drawColor and group alpha applied)
  // and the clip rectangle (zero size: none).
  virtual void Populate(UiDrawList& list, const UiRect& rect, const Color& color,
                        const Vec4& clip) = 0;

  // The UI system's per-frame step of a running fade.
  void AdvanceFade(float realDelta, float gameDelta);

 private:
  void StartFade(const Color& target, float duration, bool ignoreTimeScale, bool rgb, bool a);

  Color _fade = Color::White();
  Color _fadeFrom, _fadeTo;
  float _fadeDuration = 0;  // seconds
  float _fadeElapsed = 0;   // seconds
  int64_t _fadeStartFrame = 0;
  bool _fadeActive = false;
  bool _fadeRealTime = true;
  Color _tint = Color::White();
};

Color operator*(const Color& a, const Color& b);

}  // namespace pl::ui
