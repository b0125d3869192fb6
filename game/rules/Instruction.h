// A hidden instruction area of a lesson: when the player's car first reaches it, it fades in a
// short driving instruction ("SLOW DOWN") on its text element and fades it out `_timeout`
// seconds later. Its timer is never reset, so each area speaks once per attempt: once expired
// it keeps the element faded out, overriding any later fade-in.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/rules/InstructionType.h"

namespace pl {

template <typename T>
class Fields;
namespace ui {
class Text;
}

class Instruction : public Component {
 public:
  InstructionType _instructionType = InstructionType::None;
  Handle<ui::Text> _instructionText;  // the element this area writes and fades
  float _timeout = 2.5f;              // seconds of game time from the first entry to the fade-out
  float _fadeTime = 0.5f;             // seconds of real time of the fade-in and of the fade-out
  bool _isTimer = false;              // the timer runs: set at the first entry, never cleared
  float _timer = 0;                   // seconds of game time since the first entry

  // Starts the timer, fades the text in and writes the instruction.
  void ShowTextInstruction();
  // Hides the area's own mesh (the volume is only seen while building levels).
  void DisableVisible();

  static void Describe(Fields<Instruction>& f);
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  bool _fadeOutStarted = false;
  bool _fadedInSinceFadeOut = false;
  float _fadeOutElapsed = 0;  // seconds of real time since the fade-out was last started
};

}  // namespace pl
