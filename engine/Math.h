// The game's conventions of space on top of GLM: left-handed, Y up, Z forward, X right,
// angles in degrees. Euler angles apply Z, then X, then Y (roll, pitch, yaw) and read back
// each in [0, 360). Every engine and game module does its maths through this header.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees: Z first, then X, then Y (q = qy * qx * qz).
Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
// Euler angles in degrees of a rotation, each in [0, 360); the inverse of Euler() up to
// equivalent angle triples (pitch is kept in [-90, 90] before wrapping).
Vec3 ToEuler(const Quat& q);
// Rotation of `degrees` about `axis` (normalised inside).
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+Z) looks along `forward` and whose up is as close to `up` as
// possible. A zero forward gives the identity; a forward parallel to up keeps a sane roll.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);  // every channel, alpha too
// A smooth 0 -> 1 -> 0 swing, `perSecond` times a second of `time` (seconds): for pulsing.
float Pulse(double time, float perSecond);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped to [0, 1]; 0 when a == b
// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles in degrees the short way round; t clamped to [0, 1]. The result is not
// wrapped (350 -> 10 at 0.5 gives 360), so a value lerped every frame never jumps.
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Critically damped spring towards `target`; `velocity` is carried between calls.
// smoothTime in seconds (clamped to at least 0.0001), maxSpeed in units per second.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = 1e30f);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = 1e30f);
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float RoundHalfEven(float v);
int RoundToInt(float v);
float Repeat(float t, float length);  // t wrapped into [0, length); length > 0
float PingPong(float t, float length);
bool Approximately(float a, float b);
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);  // degrees

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace pl
