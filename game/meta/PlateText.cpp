#include "game/meta/PlateText.h"

#include <exception>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"

namespace pl {

PL_COMPONENT(PlateText)

void PlateText::Describe(Fields<PlateText>& f) {
  f.Listen(Events::RefreshPlate, &PlateText::Refresh);
}

void PlateText::OnEnable() {
  Refresh();
}

void PlateText::Start() {
  _plate = GetComponent<ui::Text>();
  Refresh();
}

void PlateText::Refresh() {
  // A display only: a failure keeps the text shown and must not end the raiser's dispatch.
  try {
    ui::Text* plate = _plate.get();
    if (!plate) return;
    std::string name = SaveSystem::GetPlateName();
    plate->text = name.empty() ? "PLAYER" : std::move(name);
  } catch (const std::exception&) {
  }
}

}  // namespace pl
