/*
 * Plays an advert inside a scene and reports how it ended through NativeBridge. Open puts the
 * component on a new root object, and Awake builds the modal overlay under it when there is
 * something to show. Each Update then advances _advert, which holds the timing and the outcome,
 * and Refresh copies its state to the countdown and the skip button. Once _advert closes, Update
 * destroys the root and sends at most one report.
 */
#include "engine/ads/DesktopAdvert.h"

#include "engine/ads/NativeBridge.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace pl {
namespace {

// Above every canvas a scene file would use.
constexpr int kSortOrder = 30000;

// Uses one point for both anchors and the pivot, so size is the full size of the rectangle and
// position is the offset between matching points. The skip button, with {1, 0} and {-40, 40}, has
// its own corner 40 units in from that corner of the parent on both axes.
ui::RectTransform& Place(SceneObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
  auto& rt = o.AddComponent<ui::RectTransform>();
  rt.anchorMin = anchor;
  rt.anchorMax = anchor;
  rt.pivot = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

// Text is no raycast target, so the skip label, stretched over its whole button, doesn't take the
// touch meant for the button.
ui::Text& Label(SceneObject& o, std::string text, int size) {
  auto& t = o.AddComponent<ui::Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.raycastTarget = false;
  return t;
}

}  // namespace

DesktopAdvert::DesktopAdvert(std::string method, float seconds, float skipAfter,
                             std::optional<AdOutcome> fixed, bool onScreen)
    : _method(std::move(method)), _advert(seconds, skipAfter, fixed), _onScreen(onScreen) {}

// The returned reference is good only until the advert closes, because Update then destroys the
// object that holds it.
DesktopAdvert& DesktopAdvert::Open(Scene& scene, std::string method, float seconds, float skipAfter,
                                   std::optional<AdOutcome> fixed, bool onScreen) {
  SceneObject& root = scene.CreateObject("Desktop Advert");
  return root.AddComponent<DesktopAdvert>(std::move(method), seconds, skipAfter, fixed, onScreen);
}

// On the early return _countdown and _skip are never set. Update still runs the advert to its end
// and reports it, and Refresh skips the widgets that don't exist.
void DesktopAdvert::Awake() {
  Log::Info("Advert {} opens", _method);
  // A failure to show is reported without anything on screen, and so is an advert not wanted
  // on screen.
  if (!_advert.shown() || !_onScreen) return;

  SceneObject& root = gameObject();
  root.AddComponent<ui::Canvas>().sortOrder = kSortOrder;
  // Modal: the dialogs and controls underneath take no touch while the advert runs.
  root.AddComponent<ui::CanvasGroup>().modal = true;

  SceneObject& backdrop = scene().CreateObject("Backdrop", &root);
  backdrop.AddComponent<ui::RectTransform>().Stretch();
  backdrop.AddComponent<ui::Image>().color = {0.06f, 0.07f, 0.1f, 0.97f};

  SceneObject& title = scene().CreateObject("Title", &root);
  Place(title, {0.5f, 0.5f}, {0, -70}, {1000, 110});
  Label(title, "Advert", 64).fontStyle = ui::FontStyle::Bold;

  SceneObject& countdown = scene().CreateObject("Countdown", &root);
  Place(countdown, {0.5f, 0.5f}, {0, 60}, {1000, 60});
  _countdown.Reset(&Label(countdown, "", 30));

  SceneObject& skip = scene().CreateObject("Skip", &root);
  Place(skip, {1, 0}, {-40, 40}, {220, 80});
  skip.AddComponent<ui::Image>().color = {0.85f, 0.85f, 0.88f, 1};
  // The listener keeps a plain this, so the button must not outlive the component; it sits under
  // the root that Update destroys.
  skip.AddComponent<ui::Button>().onClick.AddListener([this] { PressSkip(); });
  SceneObject& skipLabel = scene().CreateObject("Label", &skip);
  skipLabel.AddComponent<ui::RectTransform>().Stretch();
  Label(skipLabel, "Skip", 32).color = {0.1f, 0.1f, 0.12f, 1};
  _skip.Reset(&skip);

  // Fills the empty countdown text and sets whether the skip button is active, without waiting for
  // the first Update.
  Refresh();
}

// Only passes the press on. If it closes the advert, the next Update does the teardown and the
// report, outside the button's callback.
void DesktopAdvert::PressSkip() {
  _advert.PressSkip();
}

void DesktopAdvert::Update() {
  // Keeps a further Update after closing from destroying and reporting a second time.
  if (_reported) return;
  // Unscaled time keeps the advert running at normal speed when the game's time is slowed or
  // paused.
  _advert.Advance(Time::unscaledDeltaTime());
  if (!_advert.closed()) {
    Refresh();
    return;
  }
  _reported = true;
  // Gone first, so a report that asks for another advert gets a fresh one.
  scene().Destroy(gameObject());
  // _advert and _method are still read here, so the component has to stay alive after the Destroy
  // call until Update returns.
  switch (_advert.report()) {
    case AdReport::Finished:
      NativeBridge::Report(NativeBridge::kFinished);
      break;
    case AdReport::Skipped:
      NativeBridge::Report(NativeBridge::kSkipped);
      break;
    case AdReport::Failed:
      NativeBridge::Report(NativeBridge::kFailed);
      break;
    // Nothing goes to the bridge in this case, so a caller waiting for a result hears nothing.
    case AdReport::None:
      Log::Info("Advert {} closed without a report", _method);
      break;
  }
}

// Touches the widgets only on a change: the string is rebuilt when secondsLeft() differs from the
// value last shown, and SetActive is called only when the button's state has to flip.
void DesktopAdvert::Refresh() {
  if (ui::Text* t = _countdown.get(); t && _advert.secondsLeft() != _shownSeconds) {
    _shownSeconds = _advert.secondsLeft();
    t->text = "The advert ends in " + std::to_string(_shownSeconds) + " s";
  }
  if (SceneObject* s = _skip.get(); s && s->activeSelf() != _advert.skipOffered())
    s->SetActive(_advert.skipOffered());
}

}  // namespace pl
