// The amber indicator lenses on a vehicle's body: while the run's left or right indicator is on
// (StaticHelper's leftIndicator / rightIndicator) that side's lenses flash their glow at about
// 1.5 Hz, starting lit the moment the indicator goes on; otherwise they stay dark. One per
// vehicle template, on its root; purely a display, the indicator buttons switch the flags.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class MeshRenderer;
template <typename T>
class Fields;

class IndicatorLamps : public Component {
 public:
  std::vector<Handle<SceneObject>> leftLenses;   // objects with a MeshRenderer each
  std::vector<Handle<SceneObject>> rightLenses;  // objects with a MeshRenderer each
  Color glowColor{1.0f, 0.5f, 0.05f, 1};         // emission of a lit lens
  float period = 0.667f;                         // seconds of real time for one on-and-off flash

  static void Describe(Fields<IndicatorLamps>& f);
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // A lens is lit now (for tests and the debug overlay).
  bool leftLit() const { return _leftLit; }
  bool rightLit() const { return _rightLit; }

 private:
  // Lights or darkens every lens of one side, touching the materials only on a change.
  void Light(std::vector<Handle<MeshRenderer>>& lenses, bool& current, bool lit);

  std::vector<Handle<MeshRenderer>> _left;
  std::vector<Handle<MeshRenderer>> _right;
  bool _leftLit = false;
  bool _rightLit = false;
  bool _wasOn = false;
  double _onSince = 0;  // real seconds at which the indicator last went on
};

}  // namespace pl
