#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pl::math {

namespace {

constexpr double kDeg2RadD = 3.14159265358979323846 / 180.0;
constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;

// Below this cosine of the pitch the yaw and roll axes coincide closely enough that the
// float input no longer tells them apart; the whole turn about the vertical goes to yaw.
constexpr double kGimbalCos = 1e-5;

float WrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  auto f = static_cast<float>(r);
  // Rounding to float can land exactly on 360 for values just below it.
  if (f >= 360.0f) f = 0.0f;
  return f + 0.0f;  // no negative zero
}

}  // namespace

Quat Euler(const Vec3& degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}

Quat Euler(float x, float y, float z) {
  // Half angles in double so that 90 and 180 come out as exact as a float can hold.
  const double hx = std::fmod(static_cast<double>(x), 360.0) * kDeg2RadD * 0.5;
  const double hy = std::fmod(static_cast<double>(y), 360.0) * kDeg2RadD * 0.5;
  const double hz = std::fmod(static_cast<double>(z), 360.0) * kDeg2RadD * 0.5;
  const glm::dquat qx(std::cos(hx), std::sin(hx), 0, 0);
  const glm::dquat qy(std::cos(hy), 0, std::sin(hy), 0);
  const glm::dquat qz(std::cos(hz), 0, 0, std::sin(hz));
  const glm::dquat q = qy * qx * qz;
  return Quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
              static_cast<float>(q.z));
}

Vec3 ToEuler(const Quat& q) {
  const glm::dquat dq = glm::normalize(glm::dquat(q.w, q.x, q.y, q.z));
  const glm::dmat3 m = glm::mat3_cast(dq);
  // GLM is column-major: m[col][row]. For R = Ry * Rx * Rz:
  //   row 1, col 2 = -sin(x); row 0/2, col 2 = cos(x) * (sin(y), cos(y)).
  const double m00 = m[0][0], m01 = m[1][0], m02 = m[2][0];
  const double m12 = m[2][1];
  const double m20 = m[0][2], m21 = m[1][2], m22 = m[2][2];

  const double cx = std::hypot(m02, m22);
  const double x = std::atan2(-m12, cx);
  // At pitch ±90 the first column alone carries the turn about the vertical once roll is
  // taken as zero.
  const double y = cx > kGimbalCos ? std::atan2(m02, m22) : std::atan2(-m20, m00);
  // Roll from what is left after undoing yaw, so it stays consistent with the yaw chosen
  // even where yaw itself is poorly conditioned.
  const double cy = std::cos(y), sy = std::sin(y);
  const double z = std::atan2(sy * m21 - cy * m01, cy * m00 - sy * m20);
  return {WrapDegrees(x * kRad2DegD), WrapDegrees(y * kRad2DegD), WrapDegrees(z * kRad2DegD)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len <= 0.0f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float flen = glm::length(forward);
  if (flen < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / flen;
  Vec3 right = glm::cross(up, f);
  if (glm::length(right) < 1e-6f * std::max(glm::length(up), 1.0f)) {
    // Forward along up (or no up at all): use the world up unless forward is vertical, and
    // then the up a plain pitch of ±90 would give, so looking straight down keeps the
    // heading of +Z.
    const Vec3 fallback = std::abs(f.y) < 0.999f ? kUp : Vec3(0, 0, f.y > 0 ? -1.0f : 1.0f);
    right = glm::cross(fallback, f);
  }
  right = glm::normalize(right);
  const Vec3 u = glm::cross(f, right);
  const glm::mat3 basis(right, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

float Angle(const Quat& a, const Quat& b) {
  const Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  const float s = glm::length(Vec3(d.x, d.y, d.z));
  return 2.0f * std::atan2(s, std::abs(d.w)) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return glm::slerp(a, b, Clamp01(t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * Clamp01(t);
}
Color Lerp(const Color& a, const Color& b, float t) {
  return Color{Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
float Pulse(double time, float perSecond) {
  const double phase = std::fmod(time * perSecond, 1.0);
  return static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265358979));
}
float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d / dist * maxDistance;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (std::abs(delta) <= maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  const float goal = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = goal + (change + temp) * exp;
  // Never pass the real target, even when the clamp moved the goal short of it.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  Vec3 change = current - target;
  const float len = glm::length(change);
  if (len > maxChange) change *= maxChange / len;
  const Vec3 goal = current - change;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vec3 output = goal + (change + temp) * exp;
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = Vec3(0);
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime,
                    maxSpeed);
}

float RoundHalfEven(float v) {
  const float f = std::floor(v);
  const float frac = v - f;
  if (frac < 0.5f) return f;
  if (frac > 0.5f) return f + 1.0f;
  return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}

int RoundToInt(float v) {
  const float r = RoundHalfEven(v);
  // Converting an out-of-range float is undefined behaviour; saturate instead.
  if (std::isnan(r)) return 0;
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (r < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

float Repeat(float t, float length) {
  const float r = t - std::floor(t / length) * length;
  // A tiny negative t rounds up to exactly `length`; that is the same place as 0.
  if (r >= length) return 0.0f;
  return r < 0.0f ? 0.0f : r;
}

float PingPong(float t, float length) {
  const float r = Repeat(t, length * 2.0f);
  return length - std::abs(r - length);
}

bool Approximately(float a, float b) {
  const float scale = std::max(std::abs(a), std::abs(b));
  return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf == 0.0f || lt == 0.0f) return 0.0f;
  const float cosA = Clamp(glm::dot(from, to) / (lf * lt), -1.0f, 1.0f);
  const float unsignedAngle = std::acos(cosA) * kRad2Deg;
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(glm::normalize(rotation));
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace pl::math
