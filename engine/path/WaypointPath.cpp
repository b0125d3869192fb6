/*
 * Turns waypoints into a world-space polyline with a running length per sample, so that a distance
 * in metres can be looked up by binary search. The first query builds these tables and later ones
 * reuse them. They do not follow later changes to the waypoints, the settings or the object's
 * transform; Rebuild must be called for that. Point and direction queries share one search, which
 * yields the start sample of the segment hit.
 */
#include "engine/path/WaypointPath.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace pl {

PL_COMPONENT(WaypointPath)

void WaypointPath::Describe(Fields<WaypointPath>& f) {
  f.Field("waypoints", &WaypointPath::waypoints);
  f.Field("closed", &WaypointPath::closed);
  f.Field("smooth", &WaypointPath::smooth);
  f.Custom("samplesPerSegment", [](WaypointPath& p, const Json& j, LoadContext& ctx) {
    FieldCodec<int>::Read(j, p.samplesPerSegment, ctx);
    // EnsureBuilt divides by this count on smooth paths, so zero must not get in.
    if (p.samplesPerSegment < 1 || p.samplesPerSegment > 256)
      throw FieldError("expects a whole number from 1 to 256, got " + DescribeJson(j));
  });
}

namespace {

// Centripetal Catmull-Rom between p1 and p2 (Barry and Goldman's pyramid), t in 0..1. Knots
// spaced by the square root of the chord keep the curve from looping or overshooting at
// unevenly spaced waypoints.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  auto knot = [](const Vec3& a, const Vec3& b) {
    // Repeated points would give equal knots and a division by zero; the floor keeps them apart.
    // Chords of 4 and 9 give knot steps of 2 and 3.
    return std::max(std::sqrt(glm::distance(a, b)), 1e-4f);
  };
  const float t0 = 0;
  const float t1 = t0 + knot(p0, p1);
  const float t2 = t1 + knot(p1, p2);
  const float t3 = t2 + knot(p2, p3);
  // t = 0 lands on p1 and t = 1 on p2, so neighbouring segments meet exactly at the waypoints.
  const float u = t1 + (t2 - t1) * t;
  const Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
  const Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  const Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  const Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
  const Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

void WaypointPath::Rebuild() {
  _built = false;
  EnsureBuilt();
}

// Const, yet the first call fills the cached tables. A path without waypoints also counts as
// built, with empty tables that the queries check for.
void WaypointPath::EnsureBuilt() const {
  if (_built) return;
  _built = true;
  _samples.clear();
  _lengths.clear();
  _waypointStart.clear();
  const size_t n = waypoints.size();
  if (n == 0) return;
  // Two waypoints cannot enclose a loop, so `closed` is ignored for them. Wrap makes the same test
  // and has to agree with this one.
  const bool loop = closed && n > 2;
  const size_t segments = loop ? n : n - 1;
  auto at = [&](long i) -> Vec3 {
    const long count = static_cast<long>(n);
    if (loop) return waypoints[static_cast<size_t>(((i % count) + count) % count)];
    // Beyond the ends of an open path: the end mirrored, so the curve leaves it straight.
    if (i < 0) return waypoints[0] * 2.0f - waypoints[std::min<size_t>(1, n - 1)];
    if (i >= count) return waypoints[n - 1] * 2.0f - waypoints[n >= 2 ? n - 2 : 0];
    return waypoints[static_cast<size_t>(i)];
  };
  const int steps = smooth ? samplesPerSegment : 1;
  _samples.push_back(waypoints[0]);
  _waypointStart.push_back(0);
  for (size_t s = 0; s < segments; ++s) {
    const long i = static_cast<long>(s);
    for (int k = 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      _samples.push_back(smooth ? CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t)
                                : glm::mix(at(i), at(i + 1), t));
    }
  }
  // Baked into the world where the object stands now: queries then need no matrices.
  const Mat4 toWorld = transform().localToWorldMatrix();
  // Transformed before the lengths are measured, so the object's scale counts in the distances.
  for (Vec3& p : _samples) p = Vec3(toWorld * Vec4(p, 1));
  _lengths.resize(_samples.size());
  _lengths[0] = 0;
  for (size_t i = 1; i < _samples.size(); ++i)
    _lengths[i] = _lengths[i - 1] + glm::distance(_samples[i - 1], _samples[i]);
  // Each segment adds `steps` samples after the first, so waypoint w sits at sample w * steps.
  // With 4 waypoints, closed, and 8 steps there are 33 samples: waypoint 3 is number 24, and
  // number 32 is waypoint 0 again, which gets no second entry.
  for (size_t w = 1; w < n; ++w) _waypointStart.push_back(_lengths[w * static_cast<size_t>(steps)]);
}

float WaypointPath::Length() const {
  EnsureBuilt();
  return _lengths.empty() ? 0.0f : _lengths.back();
}

float WaypointPath::Wrap(float distance) const {
  const float length = Length();
  if (length <= 0) return 0;
  // On a 120 m path, 130 m becomes 10 m when closed and stops at 120 m when open.
  if (closed && waypoints.size() > 2) return math::Repeat(distance, length);
  return std::clamp(distance, 0.0f, length);
}

Vec3 WaypointPath::SampledPointAt(float distance, size_t* sampleOut) const {
  EnsureBuilt();
  if (_samples.empty()) return transform().position();
  if (_samples.size() == 1) {
    if (sampleOut) *sampleOut = 0;
    return _samples[0];
  }
  const float d = Wrap(distance);
  // The first sample at or beyond d; the point lies on the segment that ends there.
  size_t hi =
      static_cast<size_t>(std::lower_bound(_lengths.begin(), _lengths.end(), d) - _lengths.begin());
  // A distance of 0 finds sample 0, which has no segment before it, hence the lower bound of 1.
  // With lengths 0, 5, 12 a distance of 6 gives hi = 2, lo = 1 and t = 1/7; exactly 5 still
  // belongs to the segment that ends there.
  hi = std::clamp<size_t>(hi, 1, _samples.size() - 1);
  const size_t lo = hi - 1;
  if (sampleOut) *sampleOut = lo;
  const float span = _lengths[hi] - _lengths[lo];
  const float t = span > 0 ? (d - _lengths[lo]) / span : 0.0f;
  return glm::mix(_samples[lo], _samples[hi], t);
}

Vec3 WaypointPath::PointAt(float distance) const {
  return SampledPointAt(distance);
}

Vec3 WaypointPath::SampledDirection(size_t lo) const {
  if (_samples.size() < 2) return math::kForward;
  // The segment's own direction; zero-length segments (repeated waypoints) look further on.
  for (size_t i = lo; i + 1 < _samples.size(); ++i) {
    const Vec3 d = _samples[i + 1] - _samples[i];
    if (glm::dot(d, d) > 1e-10f) return glm::normalize(d);
  }
  // Nothing usable ahead, as at a path's end with repeated waypoints: search back, still
  // subtracting the earlier sample so the direction of travel is kept.
  for (size_t i = lo; i > 0; --i) {
    const Vec3 d = _samples[i] - _samples[i - 1];
    if (glm::dot(d, d) > 1e-10f) return glm::normalize(d);
  }
  return math::kForward;
}

Vec3 WaypointPath::DirectionAt(float distance) const {
  size_t lo = 0;
  SampledPointAt(distance, &lo);
  return SampledDirection(lo);
}

void WaypointPath::PoseAt(float distance, Vec3& point, Vec3& direction) const {
  // Needs its initial value: on an empty path SampledPointAt returns the object's position without
  // writing it.
  size_t lo = 0;
  point = SampledPointAt(distance, &lo);
  direction = SampledDirection(lo);
}

float WaypointPath::DistanceAtWaypoint(int index) const {
  EnsureBuilt();
  if (_waypointStart.empty()) return 0;
  // An index outside the list takes the nearest end, on closed paths too: with 4 waypoints, 9
  // means waypoint 3 and -1 means waypoint 0.
  const size_t i =
      static_cast<size_t>(std::clamp(index, 0, static_cast<int>(_waypointStart.size()) - 1));
  return _waypointStart[i];
}

}  // namespace pl
