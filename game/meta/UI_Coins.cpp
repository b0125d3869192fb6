/*
 * Writes the run state's points into the text on its own object, at start and on two events; a
 * missing run state is raised as an exception that both refreshes swallow.
 */
#include "game/meta/UI_Coins.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"

namespace pl {

PL_COMPONENT(UI_Coins)

void UI_Coins::Describe(Fields<UI_Coins>& f) {
  f.Listen(Events::RefreshCoins, &UI_Coins::Refresh);
  f.Listen(Events::RefreshCoinsAwarded, &UI_Coins::RefreshAwarded);
}

namespace {

const StaticHelper& RunState() {
  const StaticHelper* run = StaticHelper::instance();
  if (!run) throw std::logic_error("no StaticHelper in the scene");
  return *run;
}

}  // namespace

void UI_Coins::Start() {
  // The handle must be taken first, since Refresh writes nothing while it is empty.
  _text = GetComponent<ui::Text>();
  Refresh();
}

// Displays only: a failure keeps the figure shown and must not end the raiser's dispatch.
void UI_Coins::Refresh() {
  try {
    ui::Text* text = _text.get();
    if (!text) return;
    text->text = std::to_string(RunState().pointsWon);
  } catch (const std::exception&) {
  }
}

void UI_Coins::RefreshAwarded() {
  try {
    ui::Text* text = _text.get();
    if (!text) return;
    const StaticHelper& run = RunState();
    if (run.pointsToDouble > 0) {
      // Widened before adding, so two large int tallies cannot overflow; 120 won and 120 to double
      // shows 240.
      text->text = std::to_string(int64_t{run.pointsWon} + run.pointsToDouble);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace pl
