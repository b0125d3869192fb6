// What the engine sound needs to know of a vehicle. The vehicle-physics component implements
// it, and EngineSound finds it on its own object or a parent; audio needs nothing else of
// physics. (A field and a method cannot share a name in C++, so the vehicle's public
// `maxEngineSoundVolume` field is read through engineSoundVolumeLimit().)
#pragma once

namespace pl {

class EngineSpeedSource {
 public:
  virtual ~EngineSpeedSource() = default;
  // How hard the engine turns: 0 at idle, 1 at the rev limit.
  virtual float engineSpeed01() const = 0;
  // The loudest the engine sound may be, 0..1 (the vehicle's maxEngineSoundVolume).
  virtual float engineSoundVolumeLimit() const = 0;
};

}  // namespace pl
