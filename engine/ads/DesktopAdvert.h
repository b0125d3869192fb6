// The simulated full-screen advert of the desktop bridge: a top-most, modal UI overlay with a
// countdown and a skip button offered after a moment, run on real time by a SimulatedAdvert.
// When it closes it removes itself and sends its report through NativeBridge::Report, on the
// game thread, in its Update. It belongs to the scene it opened in: a scene change ends it
// without a report, like a pending advert that does not survive the scene.
#pragma once

#include <optional>
#include <string>

#include "engine/ads/SimulatedAdvert.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class DesktopAdvert : public Component {
 public:
  DesktopAdvert(std::string method, float seconds, float skipAfter, std::optional<AdOutcome> fixed,
                bool onScreen = true);

  // Adds the overlay to `scene` (object "Desktop Advert" at the root); `seconds` and
  // `skipAfter` in seconds of real time. With `onScreen` false nothing is drawn: the advert
  // only reports, from its first frame on.
  static DesktopAdvert& Open(Scene& scene, std::string method, float seconds, float skipAfter,
                             std::optional<AdOutcome> fixed, bool onScreen = true);

  // The bridge method that opened it ("showadmob").
  const std::string& method() const { return _method; }
  const SimulatedAdvert& state() const { return _advert; }
  // What the skip button does.
  void PressSkip();

  void Awake() override;
  void Update() override;

 private:
  void Refresh();

  std::string _method;
  SimulatedAdvert _advert;
  Handle<ui::Text> _countdown;
  Handle<SceneObject> _skip;
  int _shownSeconds = -1;
  bool _reported = false;
  bool _onScreen = true;
};

}  // namespace pl
