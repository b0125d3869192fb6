// The camera manager with the follow camera and an orbit rig on a vehicle: the view codes, the
// turns the short way round and their arrival, the hand-over to the follow camera, the top
// view, the keys and the camera button, and which camera draws and hears.
#include "game/cameras/CameraManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/camera/OrbitCameraControl.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/cameras/KeyboardCamera.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "support/EventRecorder.h"
#include "support/World.h"

namespace pl {
namespace {

using test::EventRecorder;
using test::Heard;

constexpr const char* kRig = R"(
  {"name": "CarCamera", "components": [
     {"type": "OrbitCameraControl", "targetOffset": [0, 1, 0], "distance": 6,
      "horizontalAngle": 0, "verticalAngle": 20, "horizontalMinLimit": 0,
      "horizontalMaxLimit": 0, "verticalMinLimit": 20, "verticalMaxLimit": 20},
     {"type": "Camera", "enabled": false}, {"type": "AudioListener", "enabled": false}]})";

std::string DrivingScene(bool withRig) {
  return std::string(R"({"objects": [
    {"name": "Main Camera", "transform": {"position": [0, 3, -6]}, "components": [
      {"type": "Camera"}, {"type": "AudioListener"},
      {"type": "SmoothFollowCamera", "distanceDamp": 0.3, "defaultDistance": [0, 2.5, -6]}]},
    {"name": "Camera Manager", "components": [{"type": "CameraManager"},
      {"type": "KeyboardCamera", "cameraManager": "Camera Manager"}]},
    {"name": "Car", "transform": {"position": [10, 0, 5], "rotation": [0, 30, 0]},
     "children": [)") +
         (withRig ? kRig : "") + "]}]}";
}

using Request = void (CameraManager::*)();

class CameraViews : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Input::Reset();
    FrameLoop::SetInputHook([this] {
      Input::BeginFrame();
      Input::OnKey(Key::C, pressC);
      pressC = false;
    });
  }
  void TearDown() override {
    Input::Reset();
    World::TearDown();
  }

  // Loads the scene and places the car as the level set-up does: the follow camera chases it,
  // "PlayerCarSpawned" attaches the rig, and a few frames line it up behind the car.
  void Spawn(bool withRig = true) {
    Load(DrivingScene(withRig), "Game");
    SmoothFollowCamera::instance()->target.Reset(&Obj("Car"));
    EventManager::Trigger(pl::Events::PlayerCarSpawned);
    Step(5);
  }
  CameraManager& Manager() { return *Obj("Camera Manager").GetComponent<CameraManager>(); }
  OrbitCameraControl& Control() { return *Obj("Car/CarCamera").GetComponent<OrbitCameraControl>(); }
  Camera& RigCamera() { return *Obj("Car/CarCamera").GetComponent<Camera>(); }
  Camera& FollowCamera() { return *Obj("Main Camera").GetComponent<Camera>(); }
  Vec3 RigAngles() { return Obj("Car/CarCamera").transform().localEulerAngles(); }
  float Yaw() { return RigAngles().y; }
  float Pitch() { return RigAngles().x; }

  // Steps frames until the rig's automatic rotation has ended a turn (or a time-out).
  int StepUntilArrived(int maxFrames = 600) {
    for (int i = 1; i <= maxFrames; ++i) {
      Step();
      if (!Control().autoRotation && i > 2) return i;
    }
    ADD_FAILURE() << "the turn never arrived";
    return maxFrames;
  }
  void Ask(Request r) { (Manager().*r)(); }

  bool pressC = false;  // the C key goes down in the next frame (and up in the one after)
};

TEST_F(CameraViews, ViewCodesFollowTheRequests) {
  const Request front = &CameraManager::SetFrontCamera, left = &CameraManager::SetLeftCamera,
                right = &CameraManager::SetRightCamera, back = &CameraManager::SetBackCamera,
                top = &CameraManager::SetTopCamera;
  const struct Case {
    const char* what;
    std::vector<Request> before;  // each followed by a settled turn
    Request request;
    int view;
    Heard heard;
    bool goToBack;
  } cases[] = {
      {"front from normal", {}, front, 8, {"ShowOrbitCamera"}, false},
      {"left from normal", {}, left, 4, {"ShowOrbitCamera"}, false},
      {"right from normal", {}, right, 6, {"ShowOrbitCamera"}, false},
      {"top from normal", {}, top, 0, {"ShowOrbitCamera"}, false},
      {"back from normal does nothing", {}, back, 2, {}, false},
      {"front again does nothing", {front}, front, 8, {}, false},
      {"left again does nothing", {left}, left, 4, {}, false},
      {"right again does nothing", {right}, right, 6, {}, false},
      {"back from front turns back", {front}, back, 0, {}, true},
      {"back from top turns back", {top}, back, 0, {}, true},
      {"top again does nothing", {top}, top, 0, {}, false},
      {"left from front", {front}, left, 4, {"ShowOrbitCamera"}, false},
      {"top from right", {right}, top, 0, {"ShowOrbitCamera"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spawn();
    EXPECT_EQ(Manager().View(), 2) << "the follow camera's first-frame event sets the normal view";
    for (Request r : c.before) {
      Ask(r);
      StepSeconds(5);
    }
    EventRecorder bus{"ShowOrbitCamera", "HideOrbitCamera"};
    Ask(c.request);
    EXPECT_EQ(Manager().View(), c.view);
    EXPECT_EQ(bus.heard, c.heard);
    EXPECT_EQ(Manager().IsGoingToBackCamera(), c.goToBack);
  }
}

TEST_F(CameraViews, FromYaw300ATurnToZeroGoesUpThrough360) {
  Spawn();
  Manager().SetRightCamera();
  StepSeconds(3);
  Control().horizontalMinLimit = Control().horizontalMaxLimit = Control().horizontalAngle = 300;
  Step();
  ASSERT_NEAR(Yaw(), 300, 1e-3f);

  Manager().SetBackCamera();
  EXPECT_EQ(Control().autoRotationSpeed, 50);
  EXPECT_EQ(Control().horizontalMinLimit, 300);  // held where it is while the turn is prepared
  EXPECT_EQ(Control().horizontalMaxLimit, 300);
  Step(2);
  EXPECT_TRUE(Control().autoRotation);
  EXPECT_EQ(Control().horizontalMaxLimit, 360);
  float lowest = 360;
  for (int i = 0; i < 300 && Manager().View() != 2; ++i) {
    Step();
    if (Yaw() > 1) lowest = std::min(lowest, Yaw());
  }
  EXPECT_EQ(Manager().View(), 2);
  EXPECT_GE(lowest, 300) << "the turn went down through 180";
  EXPECT_LT(Manager().TargetAngle(), 1);
}

TEST_F(CameraViews, ATurnEndsWithin15DegreesAndSettlesOnTheTarget) {
  Spawn();
  Manager().SetFrontCamera();
  EXPECT_EQ(Control().autoRotationSpeed, 50);
  // The yaw the arrival watch read (whole degrees) on the frame of the arrival, and on the
  // frame before.
  float atArrival = 0, before = 0;
  for (int i = 0; i < 400; ++i) {
    const float read = math::RoundHalfEven(Yaw());
    Step();
    if (i > 2 && !Control().autoRotation) {
      atArrival = read;
      break;
    }
    before = read;
  }
  EXPECT_GE(atArrival, 165);
  EXPECT_LT(atArrival, 180);
  EXPECT_LT(before, 165);
  Step();
  EXPECT_NEAR(Yaw(), 180, 1e-3f);
  StepSeconds(2);
  EXPECT_NEAR(Yaw(), 180, 1e-3f) << "the front view stays";
  EXPECT_EQ(Manager().View(), 8);
}

// The top view at yaw 0, then back: the turn asked for is the yaw the rig already has, so it
// ends on the first frame the arrival watch runs, and the follow camera takes over at the rig's
// exact pose while the pitch is still high.
TEST_F(CameraViews, ARequestForTheCurrentYawEndsAtOnceAndHandsThePoseOver) {
  Spawn();
  Manager().SetTopCamera();
  StepSeconds(3);
  ASSERT_NEAR(Pitch(), 90, 1e-3f);

  Vec3 rigPosition{0}, followPosition{0};
  Quat rigRotation{1, 0, 0, 0}, followRotation{1, 0, 0, 0};
  // Registered after the follow camera, so it sees the camera already placed.
  int handOvers = 0;
  EventManager::StartListening(pl::Events::HideOrbitCamera, this, [&] {
    ++handOvers;
    rigPosition = Obj("Car/CarCamera").transform().position();
    rigRotation = Obj("Car/CarCamera").transform().rotation();
    followPosition = Obj("Main Camera").transform().position();
    followRotation = Obj("Main Camera").transform().rotation();
  });
  Manager().SetBackCamera();
  Step(2);  // the turn is being prepared
  EXPECT_EQ(handOvers, 0);
  Step();
  EXPECT_EQ(handOvers, 1);
  EventManager::StopListening(pl::Events::HideOrbitCamera, this);

  EXPECT_LT(glm::distance(rigPosition, followPosition), 1e-4f);
  EXPECT_LT(math::Angle(rigRotation, followRotation), 0.01f);
  EXPECT_GT(rigPosition.y, 6) << "handed over from high above";
  EXPECT_EQ(Manager().View(), 2);
  EXPECT_EQ(Camera::main(), &FollowCamera());
  StepSeconds(3);
  const Vec3 behind = Obj("Car").transform().TransformPoint(Vec3(0, 2.5f, -6));
  EXPECT_LT(glm::distance(Obj("Main Camera").transform().position(), behind), 0.05f)
      << "the follow camera damps down to its own offset";
}

TEST_F(CameraViews, TheTopViewRisesTo90AndLowersTo25) {
  Spawn();
  Manager().SetTopCamera();
  float last = Pitch();
  for (int i = 0; i < 180; ++i) {
    Step();
    EXPECT_GE(Pitch(), last - 1e-3f) << "frame " << i;
    last = Pitch();
  }
  EXPECT_NEAR(Pitch(), 90, 1e-3f);
  EXPECT_EQ(Control().verticalMinLimit, 90);

  Manager().SetLeftCamera();
  StepSeconds(3);
  EXPECT_LE(Pitch(), 25.5f);
  EXPECT_GT(Pitch(), 23);
  EXPECT_NEAR(Yaw(), 90, 1e-3f);
}

// A pitch below the horizon reads as 350 or so: it counts as below 25, so lowering ends at once
// instead of pulling the camera on down under the road.
TEST_F(CameraViews, LoweringStopsAtAPitchBelowTheHorizon) {
  Spawn();
  Control().verticalMinLimit = Control().verticalMaxLimit = -10;
  Step();
  ASSERT_NEAR(Pitch(), 350, 1e-3f);
  Manager().SetLeftCamera();
  StepSeconds(3);
  EXPECT_NEAR(Pitch(), 350, 1e-3f);
  EXPECT_EQ(Control().verticalMinLimit, -10);
}

TEST_F(CameraViews, TheTopViewIsIgnoredDuringATurnBack) {
  Spawn();
  Manager().SetFrontCamera();
  StepSeconds(5);
  Manager().SetBackCamera();
  Step(10);
  EventRecorder bus{"ShowOrbitCamera", "HideOrbitCamera"};
  const float limit = Control().verticalMinLimit;
  Manager().SetTopCamera();
  EXPECT_TRUE(bus.heard.empty());
  EXPECT_EQ(Control().verticalMinLimit, limit);
  StepSeconds(5);
  EXPECT_EQ(bus.heard, (Heard{"HideOrbitCamera"}));
  EXPECT_EQ(Manager().View(), 2);
}

TEST_F(CameraViews, HoldingOAndPTogetherAlternatesFrontAndTop) {
  Spawn();
  EventRecorder bus{"ShowOrbitCamera"};
  Input::OnKey(Key::O, true);
  Input::OnKey(Key::P, true);
  for (int i = 1; i <= 4; ++i) {
    Step();
    EXPECT_EQ(bus.heard.size(), static_cast<size_t>(2 * i)) << "front then top, every frame";
    EXPECT_EQ(Manager().View(), 0);
  }
  Input::OnKey(Key::P, false);
  Step();
  EXPECT_EQ(Manager().View(), 8);
  Step();
  EXPECT_EQ(bus.heard.size(), 9u) << "the front view, once reached, is not asked for again";
}

TEST_F(CameraViews, TheCKeyStepsThroughTheViews) {
  Spawn();
  // Front, left, right, top, and from the top view back to the normal view.
  const int cycle[] = {8, 4, 6, 0, 2};
  for (int view : cycle) {
    pressC = true;
    StepSeconds(5);
    EXPECT_EQ(Manager().View(), view);
  }
}

TEST_F(CameraViews, TheCameraButtonTwiceGoesToTheFrontAndBack) {
  Spawn();
  AudioListener& followEars = *Obj("Main Camera").GetComponent<AudioListener>();
  AudioListener& rigEars = *Obj("Car/CarCamera").GetComponent<AudioListener>();
  EXPECT_EQ(Camera::main(), &FollowCamera());
  EXPECT_TRUE(followEars.hears());
  EXPECT_FALSE(rigEars.isActiveAndEnabled());

  EventRecorder bus{"ShowOrbitCamera", "HideOrbitCamera"};
  Manager().SwitchCameraClick();
  EXPECT_FALSE(Manager().IsCameraBack());
  EXPECT_EQ(Manager().View(), 8);
  EXPECT_EQ(Camera::main(), &RigCamera());
  EXPECT_TRUE(rigEars.hears());
  EXPECT_FALSE(followEars.isActiveAndEnabled());
  StepSeconds(5);
  EXPECT_NEAR(Yaw(), 180, 1e-3f);

  Manager().SwitchCameraClick();
  EXPECT_TRUE(Manager().IsCameraBack());
  EXPECT_EQ(Manager().View(), 0);
  EXPECT_EQ(Camera::main(), &RigCamera()) << "the rig turns back before the hand-over";
  StepSeconds(5);
  EXPECT_EQ(bus.heard, (Heard{"ShowOrbitCamera", "HideOrbitCamera"}));
  EXPECT_EQ(Manager().View(), 2);
  EXPECT_EQ(Camera::main(), &FollowCamera());
  EXPECT_TRUE(followEars.hears());
  EXPECT_FALSE(rigEars.isActiveAndEnabled());
}

TEST_F(CameraViews, TheGearLeverEventsSwitchOncePerSide) {
  Spawn();
  EventRecorder bus{"ShowOrbitCamera", "HideOrbitCamera"};
  EventManager::Trigger(pl::Events::SwitchBackCamera);  // already the back state
  EXPECT_TRUE(bus.heard.empty());
  EventManager::Trigger(pl::Events::SwitchFrontCamera);
  EventManager::Trigger(pl::Events::SwitchFrontCamera);
  EXPECT_EQ(bus.heard, (Heard{"ShowOrbitCamera"}));
  EXPECT_EQ(Manager().View(), 8);
  StepSeconds(5);
  EventManager::Trigger(pl::Events::SwitchBackCamera);
  StepSeconds(5);
  EXPECT_EQ(bus.heard, (Heard{"ShowOrbitCamera", "HideOrbitCamera"}));
  EXPECT_EQ(Manager().View(), 2);
}

// A side view asked for while the rig turns back ends in that view, not with a hand-over.
TEST_F(CameraViews, ANewViewDuringATurnBackCancelsTheHandOver) {
  Spawn();
  Manager().SetFrontCamera();
  StepSeconds(5);
  Manager().SetBackCamera();
  StepSeconds(1);
  ASSERT_TRUE(Manager().IsGoingToBackCamera());
  Manager().SetLeftCamera();
  EXPECT_FALSE(Manager().IsGoingToBackCamera());
  StepSeconds(5);
  EXPECT_EQ(Manager().View(), 4);
  EXPECT_NEAR(Yaw(), 90, 1e-3f);
  EXPECT_EQ(Camera::main(), &RigCamera());
}

TEST_F(CameraViews, WithoutARigTheFollowCameraKeepsTheScreen) {
  Spawn(false);
  EventRecorder bus{"ShowOrbitCamera", "HideOrbitCamera", "InitCamera"};
  Manager().SetFrontCamera();
  Manager().SetTopCamera();
  Manager().SwitchCameraClick();
  EventManager::Trigger(pl::Events::SwitchBackCamera);
  StepSeconds(2);
  EXPECT_TRUE(bus.heard.empty());
  EXPECT_FALSE(Manager().HasRig());
  EXPECT_EQ(Manager().View(), 2);
  EXPECT_EQ(Camera::main(), &FollowCamera());
}

}  // namespace
}  // namespace pl
