// The driving decisions of the autopilot that need no scene: waypoints through each checkpoint
// along its facing, the way into the bay (nose first or backing in), the speed to drive and the
// pursuit steering over a polyline. Autopilot reads the level's objects, asks this for a plan
// and follows it; tests check the geometry here on its own. All points lie in the road plane
// (their height is ignored); speeds in km/h, distances in metres, angles in degrees.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math.h"

namespace pl {

struct AutopilotWaypoint {
  Vec3 position{0};
  float speed = 0;     // km/h, the fastest the vehicle may pass this point
  bool holds = false;  // the speed also caps the stretch from here to the next point
};

// One stretch driven in one gear, ending with the vehicle standing at its last point. The
// points are for the vehicle's reference point: the middle of its fixed (non-steering) axle.
struct AutopilotLeg {
  std::vector<AutopilotWaypoint> points;
  bool reverse = false;
  const char* what = "";  // for the log: "the course", "the bay", "the wait point"...
};

// Where a leg runs through a volume: metres along the leg from its first point.
struct AutopilotSpan {
  float entry = -1;   // first inside; negative: the leg misses the volume
  float exit = -1;    // the last place inside after the entry
  Vec3 direction{0};  // of the leg where it enters
  bool Hit() const { return entry >= 0; }
};

// A piece of road as drawn: a straight `length` long, or a curve of centre-line `radius`
// turning `angle` degrees (positive right), from `start` along its local +z.
struct AutopilotRoad {
  Vec3 start{0};
  Quat rotation{1, 0, 0, 0};
  bool curve = false;
  float length = 0, radius = 0, angle = 0;  // m, m, degrees
  float width = 7;                          // m, kerb to kerb
};

enum class ParkingDirection { Forward, Reverse };

// Where the vehicle stands when parked: its reference point and its heading (the direction
// from the bay's rear zone to its front zone).
struct ParkingPose {
  Vec3 reference{0};
  Vec3 heading{0, 0, 1};
};

// Where the vehicle's tracking stands on a leg.
struct AutopilotTracking {
  size_t segment = 0;   // the stretch from points[segment] to points[segment + 1]
  float remaining = 0;  // m along the path to the last point; negative once past it
  Vec3 target{0};       // the lookahead point
};

class AutopilotPlan {
 public:
  static constexpr float kCourseSpeed = 20;     // km/h on the open course
  static constexpr float kLimitMargin = 4;      // km/h kept below the speed limit in force
  static constexpr float kSlowDownSpeed = 10;   // km/h while a "SLOW DOWN" instruction shows
  static constexpr float kBayCrossSpeed = 8;    // km/h past the bay's mouth before backing in
  static constexpr float kParkingSpeed = 5;     // km/h on the straight into a bay or wait point
  static constexpr float kReverseSpeed = 4;     // km/h backing into the bay
  static constexpr float kCreepSpeed = 2.5f;    // km/h, the least speed while a target is ahead
  static constexpr float kDeceleration = 1.5f;  // m/s², comfortable braking the profile plans for
  static constexpr float kLeadDistance = 3;     // m of straight before and after a checkpoint

  // The speed to cruise at: the course speed, kept a margin under the limit in force, and lower
  // while a slow-down instruction shows. Never below the creep speed.
  static float CruiseSpeed(int speedLimit, bool slowDown);
  // The speed a turn of `turnDegrees` between two stretches may be taken at.
  static float CornerSpeed(float turnDegrees, float cruise);
  // The fastest speed from which the vehicle still slows to `endSpeed` within `distance`.
  static float ApproachSpeed(float distance, float endSpeed);

  // The direction a checkpoint is passed in: of its horizontal axes (either sign), the one that
  // best agrees with the travel from `from` to `to`. A checkpoint may face along or across the
  // road; the car drives through it straight either way.
  static Vec3 PassageDirection(const Quat& rotation, const Vec3& from, const Vec3& to);
  // Nose first when the bay's front zone is the far end seen from `approachFrom`; backing in
  // when the front zone faces the approach.
  static ParkingDirection ChooseParking(const Vec3& approachFrom, const Vec3& bayMiddle,
                                        const Vec3& bayHeading);

  // Appends a passage through `centre` along `direction`: a lead-in, the centre and a lead-out,
  // leaving out a lead-in that would make the vehicle double back from the last point.
  static void AddPassage(AutopilotLeg& leg, const Vec3& centre, const Vec3& direction,
                         float cruise);
  // Appends the way into the bay after `leg` (whose last point is where the vehicle comes from)
  // and, for a reverse park, a second leg that backs in. `turnRadius` is the vehicle's tightest
  // turn and `bayLength` the distance between the bay's two zones (m).
  static void AddParking(std::vector<AutopilotLeg>& legs, const ParkingPose& pose,
                         ParkingDirection direction, const Vec3& sideHint, float turnRadius,
                         float bayLength);
  // Gives each inner point of `leg` the corner speed of its turn (keeping lower speeds).
  static void CapCorners(AutopilotLeg& leg, float cruise);

  // Follows `position` along the leg: moves `tracking.segment` on as stretches are passed,
  // measures the distance left and puts the lookahead point `lookahead` metres ahead (beyond the
  // last point along the last stretch).
  static void Track(const AutopilotLeg& leg, const Vec3& position, float lookahead,
                    AutopilotTracking& tracking);
  // The highest speed allowed at the tracked place: the profile to every point ahead within
  // reach and the cap of the stretch being driven.
  static float AllowedSpeed(const AutopilotLeg& leg, const AutopilotTracking& tracking,
                            const Vec3& position, float cruise);
  // Pure pursuit: the steering angle (degrees, positive right) that puts the reference point on
  // an arc through `target`. Backing up steers the other way round for the same arc.
  static float PursuitSteer(const Vec3& reference, const Vec3& forward, const Vec3& target,
                            float wheelbase, bool reverse);

  // The length of the leg's path (m).
  static float Length(const AutopilotLeg& leg);
  // How far the tracked place lies along the leg from its first point (m).
  static float Travelled(const AutopilotLeg& leg, const AutopilotTracking& tracking);
  // Where the leg, between `from` and `to` metres along it, first runs through the box volume of
  // `halfSize` about `centre` turned by `rotation` (only its horizontal extent counts), grown by
  // `grow` metres on every side. Looked for in steps of a quarter metre.
  static AutopilotSpan Crossing(const AutopilotLeg& leg, const Vec3& centre, const Quat& rotation,
                                const Vec3& halfSize, float grow, float from, float to);

  // Whether `p` lies on `road`; if so, how far right of its middle (m, along the road's own
  // direction) and that direction there.
  static bool OnRoad(const AutopilotRoad& road, const Vec3& p, float& side, Vec3& direction);
  // Where to pass a checkpoint at `centre` along `direction`: a checkpoint in the middle of a
  // two-lane road is passed in the middle of the right-hand lane, one anywhere else as it
  // stands. Traffic drives on the right.
  static Vec3 KeepRight(const std::vector<AutopilotRoad>& roads, const Vec3& centre,
                        const Vec3& direction);

  static Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }
  // The horizontal direction to the right of `heading` (left-handed, Y up).
  static Vec3 RightOf(const Vec3& heading) { return {heading.z, 0, -heading.x}; }
};

}  // namespace pl
