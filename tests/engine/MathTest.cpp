#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pl::math {
namespace {

const Vec3 F = kForward, U = kUp, R = kRight;

// Angular distance in degrees, computed without the code under test.
float AngleGap(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(const Quat& a, const Quat& b, float tolDegrees = 1e-3f) {
  ExpectVecNear(a * F, b * F, tolDegrees * kDeg2Rad * 2);
  ExpectVecNear(a * U, b * U, tolDegrees * kDeg2Rad * 2);
}

TEST(MathEuler, TurnsBasisVectorsInTheGameConventions) {
  struct Case {
    Vec3 euler, in, out;
  };
  const Case cases[] = {
      {{0, 90, 0}, F, R},     // yaw right
      {{0, -90, 0}, F, -R},   // yaw left
      {{0, 180, 0}, F, -F},   // turn round
      {{90, 0, 0}, F, -U},    // pitch: nose down
      {{-90, 0, 0}, F, U},    // nose up
      {{0, 0, 90}, R, U},     // roll
      {{0, 0, 90}, U, -R},    //
      {{0, 90, 90}, U, F},    // roll before yaw (yaw first would give -R)
      {{90, 90, 0}, U, R},    // pitch before yaw (yaw first would give F)
      {{90, 0, 90}, R, F},    // roll before pitch (pitch first would give U)
      {{450, 0, 0}, F, -U},   // beyond 360
      {{-270, 0, 0}, F, -U},  // negative
      {{0, 720 + 90, 0}, F, R},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectVecNear(Euler(c.euler) * c.in, c.out);
    ExpectVecNear(Euler(c.euler.x, c.euler.y, c.euler.z) * c.in, c.out);
  }
}

TEST(MathEuler, ReadsBackEachAngleInZeroTo360) {
  struct Case {
    Vec3 in, expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{370, 725, -365}, {10, 5, 355}},
      {{45, 180, 270}, {45, 180, 270}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}},
      // Pitch past the vertical reads back as the equivalent triple with pitch in [-90, 90].
      {{100, 0, 0}, {80, 180, 180}},
      {{-100, 10, 0}, {280, 190, 180}},
      // Gimbal lock: roll is taken as zero and the whole vertical turn goes to yaw.
      {{90, 30, 0}, {90, 30, 0}},
      {{-90, 30, 0}, {270, 30, 0}},
      {{90, 30, 40}, {90, 350, 0}},   // yaw and roll cancel looking straight down
      {{-90, 30, 40}, {270, 70, 0}},  // and add looking straight up
      {{450, 0, 0}, {90, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
    const Vec3 out = ToEuler(Euler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
      EXPECT_LT(AngleGap(out[i], c.expected[i]), 1e-3f) << "axis " << i << " got " << out[i];
    }
    ExpectSameRotation(Euler(out), Euler(c.in));
  }
}

TEST(MathEuler, RoundTripsRotationsNotBuiltFromEulerAngles) {
  const Quat cases[] = {
      AngleAxis(37, {1, 2, 3}),
      AngleAxis(-170, {0.3f, -1, 0.2f}),
      AngleAxis(89.999f, R),  // just short of gimbal lock
      AngleAxis(90.001f, R) * AngleAxis(20, F),
      AngleAxis(179.9f, {1, 1, 0}),
      Quat(-0.5f, 0.5f, -0.5f, 0.5f),  // negated quaternion
      Quat(2, 0, 0, 0),                // not normalised
  };
  for (const Quat& q : cases) {
    SCOPED_TRACE(testing::Message() << "quat " << q.w << "," << q.x << "," << q.y << "," << q.z);
    const Vec3 e = ToEuler(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    ExpectSameRotation(Euler(e), glm::normalize(q), 5e-3f);
  }
}

TEST(MathLookRotation, FacesForwardWithUpAsClosAsPossible) {
  struct Case {
    Vec3 forward, up;
    Vec3 expectedEuler;
  };
  const Case cases[] = {
      {F, U, {0, 0, 0}},
      {{0, 0, 5}, U, {0, 0, 0}},  // length does not matter
      {R, U, {0, 90, 0}},
      {-F, U, {0, 180, 0}},
      {{1, 0, 1}, U, {0, 45, 0}},
      {{0, -1, 1}, U, {45, 0, 0}},
      {F, R, {0, 0, -90}},                 // rolled so that up points right
      {{1, 0, 1}, {1, 1, 1}, {0, 45, 0}},  // only the part of up across forward counts
      // Degenerate inputs stay sane instead of producing NaN.
      {{0, 0, 0}, U, {0, 0, 0}},
      {U, U, {-90, 0, 0}},
      {-U, U, {90, 0, 0}},
      {F, F, {0, 0, 0}},
      {R, {0, 0, 0}, {0, 90, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "forward " << c.forward.x << "," << c.forward.y << "," << c.forward.z << " up "
                 << c.up.x << "," << c.up.y << "," << c.up.z);
    const Quat q = LookRotation(c.forward, c.up);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    ExpectSameRotation(q, Euler(c.expectedEuler));
  }
}

TEST(MathRound, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {
      {2.5f, 2},
      {3.5f, 4},
      {-2.5f, -2},
      {-3.5f, -4},
      {0.5f, 0},
      {-0.5f, 0},
      {1.5f, 2},
      {2.4999f, 2},
      {2.5001f, 3},
      {-1.2f, -1},
      {-1.7f, -2},
      {0, 0},
      {7, 7},
      {8388607.5f, 8388608.0f},
      {16777216.0f, 16777216.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
  EXPECT_EQ(RoundToInt(1e10f), std::numeric_limits<int>::max());
  EXPECT_EQ(RoundToInt(-1e10f), std::numeric_limits<int>::min());
  EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathSmoothDamp, MatchesTheSpringFormulaOnOneStep) {
  // smoothTime 1, dt 0.1: omega 2, x 0.2, exp = 1 / 1.22108.
  float velocity = 0;
  const float out = SmoothDamp(0, 10, velocity, 1.0f, 0.1f);
  const float exp = 1.0f / 1.22108f;
  EXPECT_NEAR(out, 10 - 12 * exp, 1e-4f);
  EXPECT_NEAR(velocity, 4 * exp, 1e-4f);
}

TEST(MathSmoothDamp, ConvergesWithoutOvershootAndCarriesVelocity) {
  struct Case {
    float start, target, velocity, smoothTime;
  };
  const Case cases[] = {
      {0, 10, 0, 0.3f},  {10, -5, 0, 0.5f},
      {0, 1, 100, 0.3f},  // already rushing at the target: stops on it, never past
      {0, 1, -20, 0.3f},  // moving away first, then comes back
      {3, 3, 0, 0.2f},
  };
  const float dt = 1.0f / 60.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " v " << c.velocity);
    float x = c.start, v = c.velocity;
    const float side = c.target >= c.start ? 1.0f : -1.0f;
    for (int i = 0; i < 300; ++i) {
      x = SmoothDamp(x, c.target, v, c.smoothTime, dt);
      ASSERT_LE((x - c.target) * side, 0.0f) << "overshot at step " << i;
      ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_NEAR(x, c.target, 1e-3f);
  }
  // A zero step on the target leaves a finite velocity.
  float v = 0;
  EXPECT_EQ(SmoothDamp(3, 3, v, 0.2f, 0.0f), 3.0f);
  EXPECT_EQ(v, 0.0f);
}

TEST(MathSmoothDamp, FollowsTheCriticallyDampedSolutionFromAStartingVelocity) {
  // x(t) = g + (d + (v0 + w d) t) e^(-w t), d = x0 - g, w = 2 / smoothTime.
  const float smoothTime = 0.5f, dt = 1.0f / 60.0f, v0 = 8, target = 10;
  const float w = 2 / smoothTime, d = -target;
  float x = 0, v = v0;
  for (int i = 0; i < 30; ++i) x = SmoothDamp(x, target, v, smoothTime, dt);
  const float t = 0.5f;
  const float expected = target + (d + (v0 + w * d) * t) * std::exp(-w * t);
  EXPECT_NEAR(x, expected, 0.02f);
  // The carried velocity matters: starting at rest lands somewhere else.
  float xRest = 0, vRest = 0;
  for (int i = 0; i < 30; ++i) xRest = SmoothDamp(xRest, target, vRest, smoothTime, dt);
  EXPECT_GT(x - xRest, 0.3f);
}

TEST(MathSmoothDamp, MaxSpeedCapsTheSpeed) {
  // Far from the target the spring settles just under maxSpeed and never above it.
  const float dt = 1.0f / 60.0f, maxSpeed = 5, smoothTime = 1;
  float x = 0, v = 0;
  for (int i = 0; i < 600; ++i) {
    const float before = x;
    x = SmoothDamp(x, 1000, v, smoothTime, dt, maxSpeed);
    ASSERT_LE((x - before) / dt, maxSpeed * 1.0001f) << "step " << i;
  }
  EXPECT_NEAR(v, maxSpeed, 0.1f);
  EXPECT_GT(x, 47.0f);  // 10 s, near full speed after the first half second
  EXPECT_LE(x, 50.0f);

  Vec3 p(0), vel(0);
  for (int i = 0; i < 600; ++i) {
    p = SmoothDamp(p, Vec3(1000, 0, 1000), vel, smoothTime, dt, maxSpeed);
  }
  EXPECT_NEAR(glm::length(vel), maxSpeed, 0.1f);
  EXPECT_LE(glm::length(vel), maxSpeed * 1.0001f);
  EXPECT_NEAR(p.x, p.z, 1e-3f);
}

TEST(MathSmoothDamp, VectorFormConvergesWithoutOvershoot) {
  const Vec3 target(1, -2, 3);
  Vec3 p(0), v(5, -10, 15);  // heading straight for the target, fast
  for (int i = 0; i < 300; ++i) {
    p = SmoothDamp(p, target, v, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(glm::dot(p - target, target), 1e-5f) << "overshot at step " << i;
  }
  ExpectVecNear(p, target, 1e-3f);
}

TEST(MathSmoothDamp, AngleFormGoesTheShortWayAcrossZero) {
  float a = 350, v = 0;
  for (int i = 0; i < 300; ++i) {
    a = SmoothDampAngle(a, 10, v, 0.3f, 1.0f / 60.0f);
    ASSERT_GE(a, 350.0f) << "went the long way at step " << i;
  }
  EXPECT_LT(AngleGap(a, 10), 1e-2f);
}

TEST(MathAngles, DeltaLerpAndMoveTowardsAcrossZero) {
  struct Delta {
    float current, target, expected;
  };
  const Delta deltas[] = {
      {0, 10, 10},   {10, 0, -10},  {350, 10, 20},  {10, 350, -20},
      {0, 180, 180}, {180, 0, 180}, {0, -180, 180}, {0, 540, 180},
      {720, 30, 30}, {-30, 30, 60}, {0, 190, -170}, {1000, -1000, 160},
  };
  for (const Delta& d : deltas) {
    EXPECT_NEAR(DeltaAngle(d.current, d.target), d.expected, 1e-3f)
        << d.current << " -> " << d.target;
  }

  struct Lerp {
    float a, b, t, expected;
  };
  const Lerp lerps[] = {
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0},  {0, 90, 2, 90},
      {0, 90, -1, 0},       {0, 270, 0.5f, -45}, {170, -170, 0.25f, 175},
  };
  for (const Lerp& l : lerps) {
    EXPECT_NEAR(LerpAngle(l.a, l.b, l.t), l.expected, 1e-3f) << l.a << " " << l.b << " " << l.t;
  }

  EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
  EXPECT_NEAR(MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
  EXPECT_EQ(MoveTowardsAngle(350, 10, 30), 10);
}

TEST(MathMoveTowards, StepsByAtMostTheLimitAndLandsOnTheTarget) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  const Case cases[] = {{0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {0, 1, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDelta;
  }
  ExpectVecNear(MoveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0));
  ExpectVecNear(MoveTowards(Vec3(0), Vec3(3, 4, 0), 10), Vec3(3, 4, 0));
  ExpectVecNear(MoveTowards(Vec3(1), Vec3(1), 1), Vec3(1));
}

TEST(MathWrap, RepeatAndPingPongStayInRange) {
  EXPECT_NEAR(Repeat(370, 360), 10, 1e-4f);
  EXPECT_NEAR(Repeat(-10, 360), 350, 1e-4f);
  const float tiny = Repeat(-1e-8f, 360);
  EXPECT_GE(tiny, 0.0f);
  EXPECT_LT(tiny, 360.0f);
  EXPECT_NEAR(PingPong(2.5f, 2), 1.5f, 1e-5f);
  EXPECT_NEAR(PingPong(4.5f, 2), 0.5f, 1e-5f);
}

TEST(MathRotations, AnglesSlerpAndSignedAngleAgreeWithEuler) {
  const Quat id(1, 0, 0, 0), yaw90 = Euler(0, 90, 0);
  EXPECT_NEAR(Angle(id, yaw90), 90, 1e-3f);
  EXPECT_NEAR(Angle(yaw90, -yaw90), 0, 1e-3f);
  EXPECT_NEAR(Angle(id, RotateTowards(id, yaw90, 30)), 30, 1e-3f);
  ExpectSameRotation(RotateTowards(id, yaw90, 200), yaw90);
  ExpectSameRotation(Slerp(id, yaw90, 2), yaw90);
  ExpectSameRotation(Slerp(id, yaw90, 0.5f), Euler(0, 45, 0));
  // Turning right about up is positive, matching Euler yaw.
  EXPECT_NEAR(SignedAngle(F, R, U), 90, 1e-3f);
  EXPECT_NEAR(SignedAngle(R, F, U), -90, 1e-3f);
  EXPECT_NEAR(SignedAngle(F, Euler(0, 30, 0) * F, U), 30, 1e-3f);
}

TEST(MathTRS, ScalesThenRotatesThenTranslates) {
  const Mat4 m = TRS({1, 2, 3}, Euler(0, 90, 0), {2, 2, 2});
  ExpectVecNear(Vec3(m * Vec4(F, 1)), Vec3(3, 2, 3));
  ExpectVecNear(Vec3(m * Vec4(U, 0)), Vec3(0, 2, 0));
}

TEST(MathApproximately, ToleratesRoundingOnly) {
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Approximately(0.0f, 1e-7f));
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Approximately(0.0f, 1e-5f));
}

}  // namespace
}  // namespace pl::math
