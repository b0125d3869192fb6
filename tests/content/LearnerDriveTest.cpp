// A learner drives career lessons in the real driving scene the way a new player does: belt on
// first, then the on-screen controls (or the keyboard), never faster than 25 km/h (slower in
// the forklift, the bus and the lorry), the asked-for indicator switched on before each
// turn-signal area, a standstill at each stop sign, standing in each wait point until its
// countdown runs out, and into the bay the way the lesson asks. A lesson of each block is
// driven. The lesson must end parked with three stars inside its target time, with no contact
// on the way, the next checkpoint in the follow camera's view, and exactly the XP lines the
// rules book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LessonScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleInputSettings.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/level/CheckpointManager.h"
#include "game/level/DurationParser.h"
#include "game/rules/BlinkerArea.h"
#include "game/rules/StopSignArea.h"
#include "game/rules/WaitPoint.h"
#include "support/EventRecorder.h"

namespace pl {
namespace {

using test::Heard;

enum class Hands { Screen, Keyboard };

struct LearnerCase {
  int level;
  const char* name;
  bool reverse;  // the bay is entered backwards
  Hands hands;
  std::vector<std::string> xp;  // the lines the run should book, in order
  int vehicle = 0;              // the garage's vehicle: 0 car, 1 forklift, 2 bus, 3 lorry
};

// What the learner needs to know of each vehicle: its object, the distance between its axles
// (m) and the pace it is driven at (km/h): the big vehicles go slower.
struct VehicleCase {
  const char* object;
  float wheelBase;
  float cruise;
};
const VehicleCase kVehicles[] = {
    {"Car", 2.5f, 25}, {"Forklift", 1.4f, 12}, {"Bus", 6.0f, 18}, {"Truck", 4.5f, 18}};

void PrintTo(const LearnerCase& c, std::ostream* os) {
  *os << c.name << (c.hands == Hands::Screen ? " on screen" : " by keyboard");
}

const std::vector<std::string> kLesson1Xp{"+30XP FOR FOLLOWING INSTRUCTIONS"};
const std::vector<std::string> kLesson2Xp{"+50XP CORRECT BLINKER USAGE",
                                          "+50XP CORRECT BLINKER USAGE",
                                          "+30XP FOR FOLLOWING INSTRUCTIONS"};
const std::vector<std::string> kLesson3Xp{"+30XP FOR FOLLOWING INSTRUCTIONS",
                                          "+30XP FOR FOLLOWING INSTRUCTIONS"};

// The stop sign books on the standstill, the indicator on leaving its area after the turn.
const std::vector<std::string> kLesson4Xp{
    "+100XP FOR STOPPING AT A STOP SIGN", "+50XP CORRECT BLINKER USAGE",
    "+30XP FOR FOLLOWING INSTRUCTIONS", "+30XP FOR FOLLOWING INSTRUCTIONS"};
const std::vector<std::string> kLesson6Xp{"+50XP CORRECT BLINKER USAGE",
                                          "+30XP FOR FOLLOWING INSTRUCTIONS",
                                          "+30XP FOR FOLLOWING INSTRUCTIONS"};

const LearnerCase kCases[] = {
    {0, "Lesson 1", false, Hands::Screen, kLesson1Xp},
    {0, "Lesson 1", false, Hands::Keyboard, kLesson1Xp},
    {1, "Lesson 2", true, Hands::Screen, kLesson2Xp},
    {1, "Lesson 2", true, Hands::Keyboard, kLesson2Xp},
    {2, "Lesson 3", false, Hands::Screen, kLesson3Xp},
    {2, "Lesson 3", false, Hands::Keyboard, kLesson3Xp},
    {3, "Lesson 4", false, Hands::Keyboard, kLesson4Xp},
    {5, "Lesson 6", false, Hands::Keyboard, kLesson6Xp, 1},
    // The bus round its first route: two bus stops, wide bends, the depot bay.
    {10,
     "Lesson 11",
     false,
     Hands::Keyboard,
     {"+50XP CORRECT BLINKER USAGE", "+30XP FOR FOLLOWING INSTRUCTIONS",
      "+50XP CORRECT BLINKER USAGE", "+30XP FOR FOLLOWING INSTRUCTIONS"},
     2},
    // The lorry on the highway among oncoming traffic, off at the exit to the truck stop.
    {16,
     "Lesson 17",
     false,
     Hands::Keyboard,
     {"+30XP FOR FOLLOWING INSTRUCTIONS", "+50XP CORRECT BLINKER USAGE",
      "+30XP FOR FOLLOWING INSTRUCTIONS"},
     3},
};

constexpr float kLookAhead = 5;  // m along the line, at least; longer for a long wheelbase

// One stretch of the learner's line: points driven through in one gear, ending at a stop when
// `stopAtEnd` is set.
struct Leg {
  std::vector<Vec3> points;
  bool reverse = false;
  bool stopAtEnd = false;
};

class LearnerDrive : public test::UiWorld, public ::testing::WithParamInterface<LearnerCase> {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    AudioDevice::OpenNull();
    VehicleInputSettings::Reset();
    test::LoadLessonScene(GetParam().level, GetParam().vehicle);
    Step(2);
  }
  void TearDown() override {
    UiWorld::TearDown();
    VehicleInputSettings::Reset();
    PreferencesStore::Install(nullptr);
    AudioDevice::Close();
  }

  SceneObject& Level() { return Obj(std::string("Levels/") + GetParam().name); }
  const VehicleCase& Kind() const { return kVehicles[GetParam().vehicle]; }
  SceneObject& Car() { return Obj(std::string("Vehicles/") + Kind().object); }
  VehicleController& Vehicle() { return *Car().GetComponent<VehicleController>(); }
  CheckpointManager& Course() {
    std::vector<CheckpointManager*> found;
    Level().GetComponentsInChildren(found, true);
    return *found.at(0);
  }
  static Vec3 Flat(Vec3 v) { return Vec3(v.x, 0, v.z); }

  // The line a learner follows: through each checkpoint's middle along its facing, then to
  // the bay the way the lesson asks.
  std::vector<Leg> Plan() {
    std::vector<Leg> legs(1);
    legs[0].points.push_back(Flat(Car().transform().position()));
    for (const auto& h : Course()._checkpoints) {
      const Transform& cp = h->transform();
      const Vec3 at = Flat(cp.position());
      const Vec3 fwd = Flat(cp.forward());
      if (h->GetComponent<WaitPoint>()) {
        legs.back().points.push_back(at - fwd * 6.0f);
        legs.back().points.push_back(at);
        legs.back().stopAtEnd = true;
        legs.push_back(Leg{{at}});
        _waitLegs.push_back(legs.size() - 2);
        continue;
      }
      legs.back().points.push_back(at - fwd * 3.0f);
      legs.back().points.push_back(at + fwd * 3.0f);
    }
    const Transform& bay = Course()._finalCheckpoint->transform();
    const Vec3 at = Flat(bay.position());
    const Vec3 nose = GetParam().reverse ? -Flat(bay.forward()) : Flat(bay.forward());
    if (!GetParam().reverse) {
      legs.back().points.push_back(at - nose * 12.0f);
      legs.back().points.push_back(at - nose * 5.0f);
      legs.back().points.push_back(at);
      legs.back().stopAtEnd = true;
    } else {
      const Vec3 last = legs.back().points.back();
      const float out = std::max(12.0f, glm::dot(last - at, nose) + 4.0f);
      legs.back().points.push_back(at + nose * out);
      legs.back().stopAtEnd = true;
      legs.push_back(Leg{{at + nose * out, at + nose * 5.0f, at}, true, true});
    }
    return legs;
  }

  // Holds one input (a key or a pointer on a screen control) down while `want` is true.
  struct Hold {
    bool down = false;
  };
  void SetKey(Hold& h, pl::Key key, bool want) {
    if (want != h.down) Key(key, want);
    h.down = want;
  }
  void SetPointer(Hold& h, int64_t id, const char* path, bool want) {
    if (want && !h.down) Down(id, Centre(path));
    if (!want && h.down) Up(id, Centre(path));
    h.down = want;
  }

  Vec2 _blinkAt{0, 0};
  std::vector<size_t> _waitLegs;  // the legs that end in a wait point, in driving order
};

TEST_P(LearnerDrive, FinishesWithThreeStarsInsideTheTargetTime) {
  const LearnerCase& c = GetParam();
  ManualWallClock clock;
  test::EventRecorder bus{"CarMoved", "RestartByCollision", "SuccessfulParking", "StopGame",
                          "ManualTriggerCheckpoint"};
  const bool screen = c.hands == Hands::Screen;
  const std::vector<Leg> legs = Plan();
  std::vector<BlinkerArea*> blinkers;
  Level().GetComponentsInChildren(blinkers, true);
  std::vector<StopSignArea*> stopSigns;
  Level().GetComponentsInChildren(stopSigns, true);

  Click("HUD/Seat Belt");
  ASSERT_TRUE(StaticHelper::instance()->seatBeltOn);

  Hold gas, brake, leftHold, rightHold, blink;
  int blinkWait = 0;  // frames before the learner looks at the indicator again
  std::vector<std::string> xp;
  std::string lastLine;
  size_t leg = 0, seg = 0;
  int framesOutOfView = 0, worstOutOfView = 0;
  bool stopped = false;
  int standFrames = 0;
  const float wheelBase = Kind().wheelBase;
  const float lookAhead = std::max(kLookAhead, 1.5f * wheelBase);
  const int kMaxFrames = 60 * 200;
  int frame = 0;
  int64_t movedFrame = -1;
  for (; frame < kMaxFrames && bus.Count("SuccessfulParking") == 0; ++frame) {
    if (bus.Count("RestartByCollision") || bus.Count("StopGame")) break;
    const Transform& t = Car().transform();
    const Vec3 pos = Flat(t.position());
    const Vec3 fwd = glm::normalize(Flat(t.forward()));
    const Vec3 right = glm::normalize(Flat(t.right()));
    const Leg& L = legs[leg];

    // Where along the leg: the segment whose end the car has not yet passed.
    while (seg + 2 < L.points.size() &&
           glm::dot(pos - L.points[seg + 1], L.points[seg + 2] - L.points[seg + 1]) > 0)
      ++seg;
    const Vec3 a = L.points[seg], b = L.points[seg + 1];
    const Vec3 ab = b - a;
    const float len = glm::length(ab);
    const float s = std::clamp(glm::dot(pos - a, ab) / len, 0.0f, len);
    float ahead = s + lookAhead;
    size_t k = seg;
    Vec3 target = b;
    while (true) {
      const Vec3 p = L.points[k], q = L.points[k + 1];
      const float l = glm::length(q - p);
      if (ahead <= l || k + 2 >= L.points.size()) {
        target = p + (q - p) * (std::min(ahead, l) / l);
        break;
      }
      ahead -= l;
      ++k;
    }
    const Vec3 end = L.points.back();
    float remaining = glm::length(end - pos);
    const bool lastSeg = seg + 2 >= L.points.size();
    const bool passedEnd = lastSeg && glm::dot(pos - end, ab) > -0.25f;

    // Steering: pure pursuit; backing up, the tail goes the way the wheels are turned.
    const Vec3 to = target - pos;
    const float dirSign = L.reverse ? -1.0f : 1.0f;
    const float alpha = std::atan2(glm::dot(to, right), dirSign * glm::dot(to, fwd));
    float wanted = std::atan(2 * wheelBase * std::sin(alpha) / lookAhead) * 180 / 3.14159f;
    wanted = std::clamp(wanted, -30.0f, 30.0f);
    const float steer = StaticHelper::instance()->wheelCollider->steerAngle();

    // Speed: cruise, slower in bends, creeping to a stop at the end of a leg.
    float speedTarget = L.reverse ? 8.0f : Kind().cruise;
    if (std::abs(wanted) > 12) speedTarget = std::min(speedTarget, 15.0f);
    if (L.stopAtEnd) speedTarget = std::min(speedTarget, 1.0f + 2.0f * remaining);
    // A stop sign: slow on the way up to its line, stand once inside its area, then go on.
    bool holdAtSign = false;
    for (StopSignArea* sign : stopSigns) {
      if (!sign->gameObject().activeInHierarchy()) continue;
      if (sign->_isEntered && !sign->wasStopped) holdAtSign = true;
      if (glm::length(Flat(sign->transform().position()) - pos) < 14)
        speedTarget = std::min(speedTarget, 10.0f);
    }
    const float speed = Vehicle().speed();
    bool wantGas = speed < speedTarget - 1 && !holdAtSign;
    bool wantBrake = speed > speedTarget + 2 || holdAtSign;
    if (L.stopAtEnd && (passedEnd || remaining < 0.3f)) {
      wantGas = false;
      wantBrake = true;
      stopped = true;
    }
    bool wantLeft = false, wantRight = false;
    if (!stopped) {
      wantRight = wanted > steer + 1;
      wantLeft = wanted < steer - 1;
    }
    if (screen) {
      SetPointer(gas, 1, "HUD/Gas", wantGas);
      SetPointer(brake, 2, "HUD/Brake", wantBrake);
      SetPointer(leftHold, 3, "HUD/Steer Buttons/Left", wantLeft);
      SetPointer(rightHold, 4, "HUD/Steer Buttons/Right", wantRight);
    } else {
      SetKey(gas, pl::Key::Up, wantGas);
      SetKey(brake, pl::Key::Down, wantBrake);
      SetKey(leftHold, pl::Key::Left, wantLeft);
      SetKey(rightHold, pl::Key::Right, wantRight);
    }

    // The indicator an area asks for, switched on some way before it while driving straight.
    if (blink.down) {
      Up(9, _blinkAt);  // the button acts on release
      blink.down = false;
      blinkWait = 15;
    }
    if (blinkWait > 0) --blinkWait;
    for (BlinkerArea* area : blinkers) {
      if (!area->gameObject().activeInHierarchy()) continue;
      const Vec3 centre = Flat(area->transform().position());
      const bool wantsLeft = area->_blinkerType == BlinkerType::LeftBlinker;
      const StaticHelper& run = *StaticHelper::instance();
      const bool on = wantsLeft ? run.leftIndicator : run.rightIndicator;
      if (!on && blinkWait == 0 && glm::length(centre - pos) < 22 && std::abs(steer) < 5) {
        _blinkAt = Centre(wantsLeft ? "HUD/Blinker Left" : "HUD/Blinker Right");
        Down(9, _blinkAt);
        blink.down = true;
      }
    }

    // The next checkpoint in the follow camera's view.
    const int current = Course().currentIndex();
    if (current < static_cast<int>(Course()._checkpoints.size()) && Camera::main()) {
      const Vec3 p = Course()._checkpoints[static_cast<size_t>(current)]->transform().position();
      const Mat4 viewProj =
          Camera::main()->ProjectionMatrix(1280.0f / 720.0f) * Camera::main()->ViewMatrix();
      const glm::vec4 clip = viewProj * glm::vec4(p + Vec3(0, 1, 0), 1);
      const bool seen = clip.w > 0 && std::abs(clip.x) < clip.w && std::abs(clip.y) < clip.w;
      framesOutOfView = seen ? 0 : framesOutOfView + 1;
      worstOutOfView = std::max(worstOutOfView, framesOutOfView);
    }

    // The timer reads the wall clock: let it run at the game's 60 frames a second.
    ManualWallClock::ticks = static_cast<int64_t>(Time::frameCount()) * 10'000'000 / 60;
    Step();
    if (movedFrame < 0 && bus.Count("CarMoved")) movedFrame = Time::frameCount();

    const std::string& line = Get<ui::Text>("HUD/XP Feed/Panel/Line").text;
    if (!line.empty() && line != lastLine) xp.push_back(line);
    lastLine = line;

    // The end of a leg: stand, and for the wait point until the countdown lets the car go.
    if (stopped && speed < 0.3f) {
      ++standFrames;
      // A wait point lets the car go with its checkpoint's trigger: one per wait point so far.
      const auto waitAt = std::find(_waitLegs.begin(), _waitLegs.end(), leg);
      const bool waiting =
          waitAt != _waitLegs.end() &&
          bus.Count("ManualTriggerCheckpoint") <= static_cast<size_t>(waitAt - _waitLegs.begin());
      if (!waiting && leg + 1 < legs.size() && standFrames > 10) {
        if (legs[leg + 1].reverse != L.reverse) {
          if (screen) {
            Drag(Centre("HUD/Gear/Handle"), Centre("HUD/Gear/R"), 6, 8);
          } else {
            Key(pl::Key::R, true);
            Step();
            Key(pl::Key::R, false);
          }
        }
        ++leg;
        seg = 0;
        stopped = false;
        standFrames = 0;
      }
    }
  }

  const Vec3 at = Car().transform().position();
  ASSERT_EQ(bus.Count("RestartByCollision"), 0u)
      << "hit something at (" << at.x << ", " << at.z << ") on leg " << leg << " frame " << frame;
  ASSERT_EQ(bus.Count("SuccessfulParking"), 1u)
      << "not parked; car at (" << at.x << ", " << at.z << ") on leg " << leg << " index "
      << Course().currentIndex();
  EXPECT_EQ(xp, c.xp);
  const StaticHelper& run = *StaticHelper::instance();
  EXPECT_EQ(run.numberOfInfractions, 0);
  EXPECT_EQ(run.starsAwarded, 3);
  const double driven = static_cast<double>(Time::frameCount() - movedFrame) /
                        60.0;  // seconds from the first gas to the bay
  EXPECT_LT(driven * DurationParser::kTicksPerSecond, run.targetTime) << "over the target time";
  EXPECT_LT(worstOutOfView, 60) << "the next checkpoint was out of view for a second";
  EXPECT_EQ(SaveSystem::GetLevelStars(c.level), 3);
  EXPECT_TRUE(SaveSystem::IsLevelUnlocked(c.level + 1));
  std::printf("%s: parked after %.1f s of %.0f s, timer shows %s\n", c.name, driven,
              static_cast<double>(run.targetTime) / DurationParser::kTicksPerSecond,
              Get<ui::Text>("HUD/Timer/Time").text.c_str());
}

INSTANTIATE_TEST_SUITE_P(Career, LearnerDrive, ::testing::ValuesIn(kCases), [](const auto& info) {
  return "Lesson" + std::to_string(info.param.level + 1) +
         (info.param.hands == Hands::Screen ? "OnScreen" : "ByKeyboard");
});

}  // namespace
}  // namespace pl
