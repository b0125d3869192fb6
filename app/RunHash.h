// One hash of where a run ended (--hash): every object's name, active flag and world pose,
// every rigid body's velocities, the run state and the frame count. Two runs with the same
// options and inputs print the same hash; any difference in what happened changes it. The CI
// replays compare it with the hash stored beside each recording.
#pragma once

#include <cstdint>
#include <string>

namespace pl {
class Scene;
}

namespace pl::app {

uint64_t RunHash(const Scene* scene);
std::string RunHashText(uint64_t hash);  // 16 hex digits

}  // namespace pl::app
