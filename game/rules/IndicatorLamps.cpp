/*
 * Each frame Update turns the run's two flags and a shared flash phase into a lit or dark state
 * per side and hands it to Light, which writes to the materials only when that differs from the
 * side's cached state. Start resolves the lens objects to renderers and brings cache and materials
 * into step. Both sides share one start time, so going from left to right without a gap carries
 * the rhythm on.
 */
#include "game/rules/IndicatorLamps.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(IndicatorLamps)

void IndicatorLamps::Describe(Fields<IndicatorLamps>& f) {
  f.Field("leftLenses", &IndicatorLamps::leftLenses);
  f.Field("rightLenses", &IndicatorLamps::rightLenses);
  f.Field("glowColor", &IndicatorLamps::glowColor);
  f.Field("period", &IndicatorLamps::period);
}

namespace {

// Empty handles and objects without a MeshRenderer are skipped, so `out` may end up shorter than
// `objects`.
void Collect(const std::vector<Handle<SceneObject>>& objects,
             std::vector<Handle<MeshRenderer>>& out) {
  out.clear();
  for (const Handle<SceneObject>& o : objects) {
    if (!o) continue;
    if (MeshRenderer* r = o->GetComponent<MeshRenderer>()) out.emplace_back(r);
  }
}

}  // namespace

void IndicatorLamps::Start() {
  Collect(leftLenses, _left);
  Collect(rightLenses, _right);
  // Dark to begin with, whatever the template's material said.
  _leftLit = _rightLit = true;
  // Light returns early when asked for the state it already holds, so the cached flags must be
  // true here for the dark state to be written.
  Light(_left, _leftLit, false);
  Light(_right, _rightLit, false);
}

void IndicatorLamps::Light(std::vector<Handle<MeshRenderer>>& lenses, bool& current, bool lit) {
  if (current == lit) return;
  current = lit;
  for (Handle<MeshRenderer>& h : lenses) {
    MeshRenderer* r = h.get();
    if (!r || r->materialCount() == 0) continue;
    Material& m = r->material(0);
    m.SetColor(Material::kEmissionColor, lit ? glowColor : Color::Black());
    if (lit) {
      m.EnableKeyword(Material::kEmissionKeyword);
    } else {
      m.DisableKeyword(Material::kEmissionKeyword);
    }
  }
}

void IndicatorLamps::Update() {
  const StaticHelper* run = StaticHelper::instance();
  const bool left = run && run->leftIndicator;
  const bool right = run && run->rightIndicator;
  const bool on = left || right;
  const double now = Time::unscaledTime();
  if (on && !_wasOn) _onSince = now;
  _wasOn = on;
  bool flash = false;
  // With a period of 0.667 the lenses are lit for the first 0.3335 s of each cycle: 0.2 s after
  // switching on they are lit, at 0.5 s dark, and 0.7 s wraps to 0.033 and is lit again. A period
  // of zero or less gives a steady light and never reaches fmod.
  if (on) {
    // Counted from the moment the indicator went on, so the first flash comes at once, as a
    // real flasher relay does.
    flash = period <= 0 || std::fmod(now - _onSince, static_cast<double>(period)) < period * 0.5;
  }
  Light(_left, _leftLit, left && flash);
  Light(_right, _rightLit, right && flash);
}

// With _wasOn cleared, the next Update that finds an indicator on restarts the phase, beginning
// with a lit flash.
void IndicatorLamps::OnDisable() {
  _wasOn = false;
  Light(_left, _leftLit, false);
  Light(_right, _rightLit, false);
}

}  // namespace pl
