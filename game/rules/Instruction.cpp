#include "game/rules/Instruction.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace pl {

PL_COMPONENT(Instruction)

void Instruction::Describe(Fields<Instruction>& f) {
  f.Field("_instructionType", &Instruction::_instructionType);
  f.Field("_instructionText", &Instruction::_instructionText);
  f.Field("_timeout", &Instruction::_timeout);
  f.Field("_fadeTime", &Instruction::_fadeTime);
}

void Instruction::Awake() {
  if (ui::Text* text = _instructionText.get()) {
    text->text.clear();
    text->CrossFadeAlpha(0, 0, true);
  }
  DisableVisible();
}

void Instruction::DisableVisible() {
  if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void Instruction::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("Player")) ShowTextInstruction();
}

void Instruction::ShowTextInstruction() {
  _isTimer = true;
  ui::Text* text = _instructionText.get();
  if (!text) return;
  text->CrossFadeAlpha(1, _fadeTime, true);
  _fadedInSinceFadeOut = true;
  if (const char* words = InstructionText(_instructionType)) text->text = words;
}

void Instruction::Update() {
  if (!_isTimer) return;
  _timer += Time::deltaTime();
  if (_timer < _timeout) return;
  ui::Text* text = _instructionText.get();
  if (!text) return;
  // Once expired the area keeps its element faded out for the rest of the attempt, over any
  // later fade-in. A fade started again every frame would never move (each one starts over from
  // the current alpha), so the fade-out is started once, and again only when this area has
  // faded the text in meanwhile; once it has had its time, the element is held at zero.
  if (!_fadeOutStarted || _fadedInSinceFadeOut) {
    text->CrossFadeAlpha(0, _fadeTime, true);
    _fadeOutStarted = true;
    _fadedInSinceFadeOut = false;
    _fadeOutElapsed = 0;
    return;
  }
  _fadeOutElapsed += Time::unscaledDeltaTime();
  if (_fadeOutElapsed > _fadeTime) text->CrossFadeAlpha(0, 0, true);
}

}  // namespace pl
