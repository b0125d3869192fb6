/*
 * Animates a colour multiplier and combines it with the base colour and the tint. Both cross-fade
 * calls lead to StartFade, which records the end points and hands the graphic to UiSystem;
 * AdvanceFade then moves the multiplier, and drawColor reads it.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"

namespace pl::ui {

Color operator*(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  StartFade({0, 0, 0, alpha}, duration, ignoreTimeScale, false, true);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha) {
  StartFade(target, duration, ignoreTimeScale, true, useAlpha);
}

void Graphic::StartFade(const Color& target, float duration, bool ignoreTimeScale, bool rgb,
                        bool a) {
  // Channels not asked for take their present value as target, so an alpha fade begun during a
  // colour fade freezes the colour where it is.
  Color to = _fade;
  if (rgb) {
    to.r = target.r;
    to.g = target.g;
    to.b = target.b;
  }
  if (a) to.a = target.a;
  if (duration <= 0) {
    _fade = to;
    _fadeActive = false;
    return;
  }
  _fadeFrom = _fade;
  _fadeTo = to;
  _fadeDuration = duration;
  _fadeElapsed = 0;
  _fadeStartFrame = Time::frameCount();
  _fadeRealTime = ignoreTimeScale;
  // A fade that replaces a running one is already with UiSystem and is not added again.
  if (!_fadeActive) {
    _fadeActive = true;
    scene().System<UiSystem>().AddFade(*this);
  }
}

void Graphic::AdvanceFade(float realDelta, float gameDelta) {
  if (!_fadeActive || Time::frameCount() == _fadeStartFrame) return;
  _fadeElapsed += _fadeRealTime ? realDelta : gameDelta;
  // A tolerance keeps a fade of n frames from needing an n+1st for rounding.
  if (_fadeElapsed >= _fadeDuration - 1e-5f) {
    _fade = _fadeTo;
    _fadeActive = false;
    return;
  }
  // For alpha 1 to 0 over 0.5 s, 0.1 s elapsed gives t 0.2 and alpha 0.8.
  const float t = _fadeElapsed / _fadeDuration;
  _fade.r = math::LerpUnclamped(_fadeFrom.r, _fadeTo.r, t);
  _fade.g = math::LerpUnclamped(_fadeFrom.g, _fadeTo.g, t);
  _fade.b = math::LerpUnclamped(_fadeFrom.b, _fadeTo.b, t);
  _fade.a = math::LerpUnclamped(_fadeFrom.a, _fadeTo.a, t);
}

Color Graphic::drawColor() const {
  return color * _fade * _tint;
}

PL_COMPONENT(Graphic)

}  // namespace pl::ui
