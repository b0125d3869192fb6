// A licence plate's text wherever one is shown (the garage, the cars): the stored plate name,
// or "PLAYER" while none has been entered. Redraws when enabled, before its first frame and on
// "RefreshPlate" (heard only while enabled); a refresh that fails leaves the text as it was.
#pragma once

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

namespace ui {
class Text;
}

class PlateText : public Component {
 public:
  static void Describe(Fields<PlateText>& f);
  void Refresh();

  void OnEnable() override;
  void Start() override;

 private:
  // Taken before the first frame, so the refresh of the very first enable draws nothing.
  Handle<ui::Text> _plate;
};

}  // namespace pl
