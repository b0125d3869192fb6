// The XP feed of the driving screen: the one place where a rule's verdict is booked into the
// run state and shown, one line every 1.5 seconds of game time on a small panel. Rule areas and
// the car supervisor call instance()->AddMessage(line, signedPoints); the feed knows nothing of
// the rules. Verdicts count only in career mode and never while a rewind is pending.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace pl {

class AudioSource;
template <typename T>
class Fields;
namespace ui {
class Text;
}

class MessageDialog : public Component {
 public:
  static constexpr float kLineSeconds = 1.5f;  // seconds of game time each line stays up

  Handle<SceneObject> background;  // the panel behind the text; active while showing
  Handle<ui::Text> text;           // the line on the panel
  bool isActive = false;           // showing, with the display step scheduled
  Handle<AudioSource> audio;       // plays the infraction sound; taken from this object

  // The registered feed of the current scene, or nullptr.
  static MessageDialog* instance() { return _instance.get(); }

  // Queues `msg` and books `points` (negative for a penalty) into the run state.
  void AddMessage(std::string_view msg, int points);
  // One display step: the next queued line goes up, or the feed hides when none is left.
  void ShowMessage();
  void ShowAll();
  // Hides the panel and drops the queued lines; points already booked stay booked.
  void HideAll();
  // How many lines wait to be shown.
  size_t queuedCount() const { return _queued; }

  static void Describe(Fields<MessageDialog>& f);
  void Awake() override;
  void Start() override;

 private:
  // The lines not yet shown, oldest first, in a ring of strings that keep their storage, so
  // booking a verdict while driving allocates nothing; it grows only for a burst of lines.
  std::vector<std::string> _lines;
  size_t _first = 0;
  size_t _queued = 0;

  static inline Handle<MessageDialog> _instance;
};

}  // namespace pl
