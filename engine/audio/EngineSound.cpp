/*
 * Maps a vehicle's engine speed to the pitch and volume of a looping source. Start finds the
 * source and the vehicle; Apply then does the mapping from Start, OnEnable and LateUpdate, and
 * starts the source again if it has stopped. Before Start has filled the handles, Apply returns at
 * once, so an earlier OnEnable is harmless.
 */
#include "engine/audio/EngineSound.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/ClipLibrary.h"
#include "engine/scene/SceneObject.h"

namespace pl {

PL_COMPONENT(EngineSound)

void EngineSound::Describe(Fields<EngineSound>& f) {
  // After every other LateUpdate: a limit lowered anywhere in the frame is obeyed in that frame.
  f.ExecutionOrder(1000);
  f.Field("idlePitch", &EngineSound::idlePitch);
  f.Field("redlinePitch", &EngineSound::redlinePitch);
  f.Field("idleVolume", &EngineSound::idleVolume);
  f.Field("redlineVolume", &EngineSound::redlineVolume);
}

void EngineSound::Start() {
  const std::string path = gameObject().Path();
  AudioSource* source = GetComponentInChildren<AudioSource>();
  if (!source) {
    throw std::runtime_error("EngineSound needs an AudioSource on \"" + path +
                             "\" or one of its children");
  }
  EngineSpeedSource* vehicle = GetComponentInParent<EngineSpeedSource>();
  if (!vehicle) {
    throw std::runtime_error("EngineSound needs a vehicle (VehicleController) on \"" + path +
                             "\" or one of its parents");
  }
  // Stored only once both lookups have succeeded, so a throw above leaves Apply with nothing to
  // drive.
  _source.Reset(source);
  _vehicle = vehicle;
  _vehicleComponent.Reset(dynamic_cast<Component*>(vehicle));
  if (!source->clip()) source->SetClip(&ClipLibrary::Get("engine"));
  source->SetLoop(true);
  Apply();
}

void EngineSound::OnEnable() {
  Apply();
}

void EngineSound::OnDisable() {
  if (AudioSource* s = _source.get()) s->Stop();
}

void EngineSound::LateUpdate() {
  Apply();
}

void EngineSound::Apply() {
  AudioSource* s = _source.get();
  if (!s || !_vehicleComponent) return;
  const float speed = std::clamp(_vehicle->engineSpeed01(), 0.0f, 1.0f);
  const float limit = std::clamp(_vehicle->engineSoundVolumeLimit(), 0.0f, 1.0f);
  s->SetPitch(std::lerp(idlePitch, redlinePitch, speed));
  // The limit caps the volume and does not scale it: at speed 0.5 the defaults give 0.725, which a
  // limit of 0.8 leaves alone and 0.5 cuts to 0.5.
  s->SetVolume(std::min(std::lerp(idleVolume, redlineVolume, speed), limit));
  // Keeps running while this component is on; a source paused by the game stays paused.
  if (!s->isPlaying() && !s->isPaused() && s->isActiveAndEnabled()) s->Play();
}

}  // namespace pl
