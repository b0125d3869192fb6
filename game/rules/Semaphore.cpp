/*
 * SetState is the way in: it stores the state, lets SemaphoreUpdate choose the lamp picture and
 * flicker settings, and switches the two stop objects. The blinking runs apart from it, in a
 * single routine launched by Start that reads _isFlickeringAllowed and _flickeringInterval. The
 * two SetColor overloads write those fields, so a state change steers the routine without
 * restarting it.
 */
#include "game/rules/Semaphore.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace pl {

PL_COMPONENT(Semaphore)

namespace {

// The lamp pictures are built-in textures; a misspelt one is a content error at load time.
Fields<Semaphore>::Reader LampPicture(std::string Semaphore::*member) {
  // The returned reader is bound to one string member, so the same check serves all four pictures.
  // The member is assigned only after the name has passed.
  return [member](Semaphore& s, const Json& j, LoadContext& ctx) {
    std::string name;
    FieldCodec<std::string>::Read(j, name, ctx);
    if (!TextureLibrary::Has(name)) {
      throw FieldError(
          "expects a built-in texture name (lampRed, lampYellow, lampRedYellow, "
          "lampGreen, lampOff, ...), got \"" +
          name + "\"");
    }
    s.*member = std::move(name);
  };
}

}  // namespace

void Semaphore::Describe(Fields<Semaphore>& f) {
  f.Custom("_red", LampPicture(&Semaphore::_red));
  f.Custom("_orange", LampPicture(&Semaphore::_orange));
  f.Custom("_redAndOrange", LampPicture(&Semaphore::_redAndOrange));
  f.Custom("_green", LampPicture(&Semaphore::_green));
  f.Field("_state", &Semaphore::_state);
  f.Field("_direction", &Semaphore::_direction);
  f.Field("_orangeFlickeringInterval", &Semaphore::_orangeFlickeringInterval);
  f.Field("_greenFlickeringInterval", &Semaphore::_greenFlickeringInterval);
  f.Field("_stopArea", &Semaphore::_stopArea);
  f.Field("_stopAreaSemaphoreCheck", &Semaphore::_stopAreaSemaphoreCheck);
}

void Semaphore::Awake() {
  // The renderer has to be taken before SetState, since SetLampPicture writes nothing without one.
  _meshRenderer.Reset(GetComponent<MeshRenderer>());
  SetState(_state);
}

void Semaphore::Start() {
  StartRoutine(Flickering());
}

void Semaphore::SetState(SemaphoreState state) {
  _state = state;
  SemaphoreUpdate();
  // RedAndOrange does not count as red here, so both stop objects go off as soon as the light
  // leaves plain Red.
  const bool red = state == SemaphoreState::Red;
  if (SceneObject* zone = _stopArea.get()) zone->SetActive(red);
  if (SceneObject* check = _stopAreaSemaphoreCheck.get()) check->SetActive(red);
}

void Semaphore::SemaphoreUpdate() {
  switch (_state) {
    case SemaphoreState::OrangeFlickering:
      SetColor(_orange, _orangeFlickeringInterval);
      break;
    case SemaphoreState::Red:
      SetColor(_red);
      break;
    case SemaphoreState::RedAndOrange:
      SetColor(_redAndOrange);
      break;
    case SemaphoreState::Green:
      SetColor(_green);
      break;
    case SemaphoreState::GreenFlickering:
      SetColor(_green, _greenFlickeringInterval);
      break;
    case SemaphoreState::Orange:
      SetColor(_orange);
      break;
  }
}

// Only stops the toggling: _flickeringInterval and the glow keyword stay as they were.
void Semaphore::SetColor(const std::string& image) {
  SetLampPicture(image);
  _isFlickeringAllowed = false;
}

void Semaphore::SetColor(const std::string& image, float flickeringInterval) {
  SetLampPicture(image);
  _flickeringInterval = flickeringInterval;
  _isFlickeringAllowed = true;
}

void Semaphore::SetLampPicture(const std::string& image) {
  // A light without a picture for this state keeps the one it shows.
  MeshRenderer* renderer = _meshRenderer.get();
  if (!renderer || image.empty()) return;
  renderer->material(1).SetTexture(Material::kMainTex, image);
}

Routine Semaphore::Flickering() {
  while (true) {
    if (_isFlickeringAllowed) {
      if (MeshRenderer* renderer = _meshRenderer.get()) {
        Material& glow = renderer->material(0);
        // Each pass flips the glow once, so a full on-and-off blink takes two intervals: 1.5 s at
        // an interval of 0.75.
        if (glow.IsKeywordEnabled(Material::kEmissionKeyword))
          glow.DisableKeyword(Material::kEmissionKeyword);
        else
          glow.EnableKeyword(Material::kEmissionKeyword);
      }
    }
    // The sleep goes on in steady states too, so the routine is still there when flickering is
    // allowed again. A new interval counts only from the next sleep: with the initial 10 s, a
    // flicker allowed 4 s into a sleep shows its first toggle about 6 s later.
    co_await WaitForSeconds(_flickeringInterval);
  }
}

}  // namespace pl
