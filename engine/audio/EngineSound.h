// The running engine of a vehicle: keeps an AudioSource on its object (or a child) looping the
// synthesised engine clip, its pitch rising with the engine's speed and its volume with it, but
// never above the vehicle's limit, so a frozen car (limit 0) is silent. It reads the vehicle
// through EngineSpeedSource, found on its own object or a parent. Runs late in LateUpdate so the
// frame's last word on the limit is what the output gets.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/audio/EngineSpeedSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace pl {

class EngineSound : public Component {
 public:
  // Playback-rate factors of the engine clip at idle and at the rev limit. The clip fires 40
  // times a second at pitch 1 (1200 rpm for a four-cylinder), so the defaults span about
  // 1000 to 3100 rpm.
  float idlePitch = 0.85f;
  float redlinePitch = 2.6f;
  // Volume at idle and at the rev limit (0..1), before the vehicle's limit applies.
  float idleVolume = 0.45f;
  float redlineVolume = 1.0f;

  static void Describe(Fields<EngineSound>& f);

  // The source being driven, or nullptr before Start or when there is none.
  AudioSource* source() const { return _source.get(); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Apply();

  Handle<AudioSource> _source;
  Handle<Component> _vehicleComponent;  // the component behind _vehicle, to know it is alive
  const EngineSpeedSource* _vehicle = nullptr;
};

}  // namespace pl
