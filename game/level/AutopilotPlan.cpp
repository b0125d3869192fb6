#include "game/level/AutopilotPlan.h"

#include <algorithm>
#include <cmath>

namespace pl {
namespace {

constexpr float kKmh = 3.6f;  // km/h per m/s

Vec3 Normalized(const Vec3& v, const Vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-4f ? v / len : fallback;
}

// Turn at `at` between the stretches from `from` and to `to`, degrees (0 straight on).
float TurnDegrees(const Vec3& from, const Vec3& at, const Vec3& to) {
  const Vec3 a = AutopilotPlan::Flat(at - from), b = AutopilotPlan::Flat(to - at);
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-3f || lb < 1e-3f) return 0;
  const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * math::kRad2Deg;
}

// Closest point of the stretch a-b to p as its parameter (0 at a, 1 at b), unclamped.
float Along(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = AutopilotPlan::Flat(b - a);
  const float len2 = glm::dot(ab, ab);
  return len2 > 1e-6f ? glm::dot(AutopilotPlan::Flat(p - a), ab) / len2 : 1.0f;
}

float DistanceToStretch(const Vec3& a, const Vec3& b, const Vec3& p) {
  const float t = std::clamp(Along(a, b, p), 0.0f, 1.0f);
  return glm::length(AutopilotPlan::Flat(a + (b - a) * t - p));
}

void Add(AutopilotLeg& leg, const Vec3& p, float speed, bool holds = false) {
  leg.points.push_back({AutopilotPlan::Flat(p), speed, holds});
}

}  // namespace

float AutopilotPlan::CruiseSpeed(int speedLimit, bool slowDown) {
  float v = std::min(kCourseSpeed, static_cast<float>(speedLimit) - kLimitMargin);
  if (slowDown) v = std::min(v, kSlowDownSpeed);
  return std::max(v, kCreepSpeed);
}

float AutopilotPlan::CornerSpeed(float turnDegrees, float cruise) {
  // Gentle bends at cruise; a right angle at a walking pace the tightest lock can follow.
  constexpr float kFree = 15, kSharp = 90, kSharpSpeed = 7;
  if (turnDegrees <= kFree) return cruise;
  const float t = std::min((turnDegrees - kFree) / (kSharp - kFree), 1.0f);
  return std::min(cruise, cruise + (kSharpSpeed - cruise) * t);
}

float AutopilotPlan::ApproachSpeed(float distance, float endSpeed) {
  const float v = endSpeed / kKmh;
  return std::sqrt(v * v + 2 * kDeceleration * std::max(distance, 0.0f)) * kKmh;
}

Vec3 AutopilotPlan::PassageDirection(const Quat& rotation, const Vec3& from, const Vec3& to) {
  const Vec3 travel = Normalized(Flat(to - from), Vec3(0, 0, 1));
  const Vec3 axes[2] = {Normalized(Flat(rotation * math::kForward), Vec3(0, 0, 1)),
                        Normalized(Flat(rotation * math::kRight), Vec3(1, 0, 0))};
  Vec3 best = travel;
  float bestDot = -2;
  for (const Vec3& axis : axes) {
    const float d = glm::dot(axis, travel);
    if (std::abs(d) > bestDot) {
      bestDot = std::abs(d);
      best = d >= 0 ? axis : -axis;
    }
  }
  return best;
}

ParkingDirection AutopilotPlan::ChooseParking(const Vec3& approachFrom, const Vec3& bayMiddle,
                                              const Vec3& bayHeading) {
  return glm::dot(Flat(bayMiddle - approachFrom), Flat(bayHeading)) >= 0
             ? ParkingDirection::Forward
             : ParkingDirection::Reverse;
}

void AutopilotPlan::AddPassage(AutopilotLeg& leg, const Vec3& centre, const Vec3& direction,
                               float cruise) {
  const Vec3 c = Flat(centre);
  const Vec3 d = Normalized(Flat(direction), Vec3(0, 0, 1));
  float lead = kLeadDistance;
  if (!leg.points.empty()) {
    const Vec3 last = leg.points.back().position;
    const float gap = glm::length(c - last);
    lead = std::min(lead, 0.35f * gap);
    const Vec3 in = c - d * lead;
    // A lead-in behind the vehicle, or on top of the last point, would only make it double back.
    if (glm::dot(in - last, c - last) > 0 && glm::length(in - last) > 1.0f) Add(leg, in, cruise);
  }
  Add(leg, c, cruise);
  Add(leg, c + d * kLeadDistance, cruise);
}

void AutopilotPlan::AddParking(std::vector<AutopilotLeg>& legs, const ParkingPose& pose,
                               ParkingDirection direction, const Vec3& sideHint, float turnRadius,
                               float bayLength) {
  const Vec3 t = Flat(pose.reference);
  const Vec3 h = Normalized(Flat(pose.heading), Vec3(0, 0, 1));
  AutopilotLeg& approach = legs.back();
  if (direction == ParkingDirection::Forward) {
    // A straight run-up long enough to come out of the last turn lined up with the bay.
    const float runUp = bayLength * 0.5f + turnRadius + 3;
    const Vec3 start = t - h * runUp;
    const Vec3 last = approach.points.empty() ? start : approach.points.back().position;
    // Already closer than the run-up: straight in (a miss is straightened up afterwards).
    if (approach.points.empty() || glm::dot(start - last, t - last) > 0) {
      Add(approach, start, kParkingSpeed, true);
    } else {
      approach.points.back().speed = std::min(approach.points.back().speed, kParkingSpeed);
      approach.points.back().holds = true;
    }
    Add(approach, t, 0);
    approach.what = "the bay, nose first";
    return;
  }
  // Backing in: drive past the bay's mouth, stop beside it and reverse round into it.
  Vec3 side = Flat(sideHint) - h * glm::dot(Flat(sideHint), h);
  side = Normalized(side, RightOf(h));
  const Vec3 mouth = t + h * (bayLength * 0.5f + turnRadius + 1.5f);
  const Vec3 stand = mouth + h * 1.0f + side * (turnRadius + 3.5f);
  Add(approach, stand - side * 6.0f, kBayCrossSpeed, true);
  Add(approach, stand, 0);
  approach.what = "past the bay";
  AutopilotLeg back;
  back.reverse = true;
  back.what = "the bay, backing in";
  Add(back, stand, kReverseSpeed, true);
  Add(back, mouth, kReverseSpeed, true);
  Add(back, t, 0);
  legs.push_back(std::move(back));
}

void AutopilotPlan::CapCorners(AutopilotLeg& leg, float cruise) {
  for (size_t i = 1; i + 1 < leg.points.size(); ++i) {
    AutopilotWaypoint& p = leg.points[i];
    const float turn =
        TurnDegrees(leg.points[i - 1].position, p.position, leg.points[i + 1].position);
    p.speed = std::min(p.speed, CornerSpeed(turn, cruise));
  }
}

void AutopilotPlan::Track(const AutopilotLeg& leg, const Vec3& position, float lookahead,
                          AutopilotTracking& tracking) {
  const auto& pts = leg.points;
  const Vec3 p = Flat(position);
  if (pts.size() < 2) {
    tracking.segment = 0;
    tracking.remaining = pts.empty() ? 0 : glm::length(pts[0].position - p);
    tracking.target = pts.empty() ? p : pts[0].position;
    return;
  }
  size_t& s = tracking.segment;
  s = std::min(s, pts.size() - 2);
  // Move on when the stretch is done, or when the next one is nearer (a cut corner).
  while (s + 2 < pts.size()) {
    const Vec3 &a = pts[s].position, &b = pts[s + 1].position, &c = pts[s + 2].position;
    if (Along(a, b, p) >= 1.0f || DistanceToStretch(b, c, p) < DistanceToStretch(a, b, p)) {
      ++s;
    } else {
      break;
    }
  }
  const Vec3 &a = pts[s].position, &b = pts[s + 1].position;
  const bool last = s + 2 == pts.size();
  float t = Along(a, b, p);
  t = last ? std::max(t, 0.0f) : std::clamp(t, 0.0f, 1.0f);
  const float segLen = glm::length(b - a);
  float remaining = (1 - t) * segLen;
  for (size_t i = s + 1; i + 1 < pts.size(); ++i)
    remaining += glm::length(pts[i + 1].position - pts[i].position);
  tracking.remaining = remaining;

  // Walk the lookahead along the path from the closest point.
  Vec3 at = a + (b - a) * t;
  float left = lookahead;
  size_t i = s;
  for (;;) {
    const Vec3 end = pts[i + 1].position;
    const float d = glm::length(end - at);
    if (i + 2 == pts.size()) {
      // Beyond the end the line runs on along the last stretch, so the vehicle arrives lined up.
      const Vec3 dir = Normalized(end - pts[i].position, Vec3(0, 0, 1));
      const float beyond = glm::dot(at - end, dir);
      tracking.target = end + dir * (beyond + left);
      return;
    }
    if (d >= left) {
      tracking.target = at + (end - at) * (left / d);
      return;
    }
    left -= d;
    at = end;
    ++i;
  }
}

float AutopilotPlan::AllowedSpeed(const AutopilotLeg& leg, const AutopilotTracking& tracking,
                                  const Vec3& position, float cruise) {
  const auto& pts = leg.points;
  if (pts.size() < 2) return 0;
  const size_t s = tracking.segment;
  float v = cruise;
  if (pts[s].holds) v = std::min(v, pts[s].speed);
  // Distance to each point ahead, summed along the path from the vehicle.
  float d = glm::length(pts[s + 1].position - Flat(position));
  if (s + 2 == pts.size()) d = std::max(tracking.remaining, 0.0f);
  for (size_t i = s + 1; i < pts.size(); ++i) {
    v = std::min(v, ApproachSpeed(d, pts[i].speed));
    if (i + 1 < pts.size()) d += glm::length(pts[i + 1].position - pts[i].position);
    if (ApproachSpeed(d, 0) > cruise * 3) break;  // nothing further can matter yet
  }
  return v;
}

float AutopilotPlan::PursuitSteer(const Vec3& reference, const Vec3& forward, const Vec3& target,
                                  float wheelbase, bool reverse) {
  const Vec3 heading = Normalized(Flat(reverse ? -forward : forward), Vec3(0, 0, 1));
  const Vec3 to = Flat(target - reference);
  const float dist = glm::length(to);
  if (dist < 1e-3f) return 0;
  const float alpha = std::atan2(glm::dot(to, RightOf(heading)), glm::dot(to, heading));
  // A target behind the heading calls for full lock towards it.
  const float delta = std::abs(alpha) > math::kPi / 2
                          ? std::copysign(90.0f, alpha)
                          : std::atan2(2 * wheelbase * std::sin(alpha), dist) * math::kRad2Deg;
  return reverse ? -delta : delta;
}

float AutopilotPlan::Length(const AutopilotLeg& leg) {
  float length = 0;
  for (size_t i = 1; i < leg.points.size(); ++i)
    length += glm::length(leg.points[i].position - leg.points[i - 1].position);
  return length;
}

float AutopilotPlan::Travelled(const AutopilotLeg& leg, const AutopilotTracking& tracking) {
  return Length(leg) - tracking.remaining;
}

AutopilotSpan AutopilotPlan::Crossing(const AutopilotLeg& leg, const Vec3& centre,
                                      const Quat& rotation, const Vec3& halfSize, float grow,
                                      float from, float to) {
  constexpr float kStep = 0.25f;
  AutopilotSpan span;
  const auto& pts = leg.points;
  if (pts.size() < 2 || to < from) return span;
  const Quat inverse = glm::inverse(rotation);
  const Vec3 c = Flat(centre);
  const float hx = std::abs(halfSize.x) + grow, hz = std::abs(halfSize.z) + grow;
  const auto inside = [&](const Vec3& p) {
    const Vec3 local = inverse * (p - c);
    return std::abs(local.x) <= hx && std::abs(local.z) <= hz;
  };
  float base = 0;  // metres along the leg where the stretch starts
  float s = std::max(from, 0.0f);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec3 a = pts[i].position, b = pts[i + 1].position;
    const float len = glm::length(b - a);
    const bool last = i + 2 == pts.size();
    if (len < 1e-4f) continue;
    const Vec3 dir = (b - a) / len;
    // The last stretch runs on past its end, as the tracking does.
    while (s <= to && (s <= base + len || last)) {
      const Vec3 p = a + dir * (s - base);
      if (inside(p)) {
        if (!span.Hit()) {
          span.entry = s;
          span.direction = dir;
        }
        span.exit = s;
      } else if (span.Hit()) {
        return span;
      }
      s += kStep;
    }
    if (s > to) break;
    base += len;
  }
  return span;
}

bool AutopilotPlan::OnRoad(const AutopilotRoad& road, const Vec3& p, float& side, Vec3& direction) {
  const Vec3 local = glm::inverse(road.rotation) * Flat(p - road.start);
  const float half = road.width * 0.5f;
  Vec3 along{0, 0, 1};
  if (!road.curve) {
    if (local.z < 0 || local.z > road.length || std::abs(local.x) > half) return false;
    side = local.x;
  } else {
    // The turn's centre lies `radius` to the right of the start (left for a left turn).
    const float sgn = road.angle > 0 ? 1.0f : -1.0f;
    const Vec3 v = local - Vec3(sgn * road.radius, 0, 0);
    const float r = glm::length(v);
    const float theta = std::atan2(v.z, -sgn * v.x);
    if (theta < 0 || theta > std::abs(road.angle) * math::kDeg2Rad) return false;
    side = sgn * (road.radius - r);
    if (std::abs(side) > half) return false;
    along = {sgn * std::sin(theta), 0, std::cos(theta)};
  }
  direction = Flat(road.rotation * along);
  return true;
}

Vec3 AutopilotPlan::KeepRight(const std::vector<AutopilotRoad>& roads, const Vec3& centre,
                              const Vec3& direction) {
  constexpr float kMiddle = 0.6f;  // m from a road's middle that counts as in the middle
  constexpr float kTwoLanes = 6;   // m, the narrowest road with a lane each way
  constexpr float kAlong = 0.7f;   // cosine: the checkpoint is passed along the road
  const Vec3 d = Normalized(Flat(direction), Vec3(0, 0, 1));
  for (const AutopilotRoad& road : roads) {
    float side = 0;
    Vec3 along{0};
    if (!OnRoad(road, centre, side, along)) continue;
    // On a curve the straight run to the next point would cut the inside lane's corner.
    if (road.curve || road.width < kTwoLanes || std::abs(side) > kMiddle ||
        std::abs(glm::dot(along, d)) < kAlong)
      return Flat(centre);
    const float ours = glm::dot(along, d) > 0 ? side : -side;  // m right of the middle
    return Flat(centre) + RightOf(d) * (road.width * 0.25f - ours);
  }
  return Flat(centre);
}

}  // namespace pl
