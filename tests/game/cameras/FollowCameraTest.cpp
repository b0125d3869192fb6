#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/cameras/CameraFixed.h"
#include "game/cameras/LookAtCamera.h"
#include "game/cameras/SmoothFollowCamera.h"
#include "game/core/EventManager.h"
#include "game/core/SaveSystem.h"
#include "support/World.h"

namespace pl {

// Stands in for the level set-up: before the first frame it parks the follow camera at the
// start marker and points it at the vehicle, as the level controller does, at the default
// execution order.
class FollowCameraTestSetup : public Component {
 public:
  Handle<SceneObject> marker;
  Handle<SceneObject> vehicle;
  Vec3 offset{0};
  static void Describe(Fields<FollowCameraTestSetup>& f) {
    f.Field("marker", &FollowCameraTestSetup::marker);
    f.Field("vehicle", &FollowCameraTestSetup::vehicle);
    f.Field("offset", &FollowCameraTestSetup::offset);
  }
  void Start() override {
    SmoothFollowCamera* camera = SmoothFollowCamera::instance();
    camera->SetPosition(marker->transform().position(), marker->transform().rotation());
    camera->target = vehicle.get();
    camera->defaultDistance = offset;
  }
};
PL_COMPONENT(FollowCameraTestSetup)

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// The camera comes first in the file, so only its execution order puts its first-frame
// "HideOrbitCamera" after the set-up's SetPosition.
constexpr const char* kDrivingScene = R"({"objects": [
  {"name": "Main Camera", "transform": {"position": [50, 50, 50]},
   "components": [{"type": "SmoothFollowCamera", "distanceDamp": 0.3},
                  {"type": "Camera"}, {"type": "AudioListener"}]},
  {"name": "Level", "components": [{"type": "FollowCameraTestSetup", "marker": "Start",
                                    "vehicle": "Car", "offset": [0, 2, -5]}]},
  {"name": "Start", "transform": {"position": [20, 0, 0], "rotation": [0, 45, 0]}},
  {"name": "Car", "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0]}}
]})";

class FollowCamera : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Load(kDrivingScene, "Game");
    camera = SmoothFollowCamera::instance();
    ASSERT_NE(camera, nullptr);
  }
  Vec3 CameraPosition() { return Obj("Main Camera").transform().position(); }
  Camera& View() { return *Obj("Main Camera").GetComponent<Camera>(); }
  AudioListener& Ears() { return *Obj("Main Camera").GetComponent<AudioListener>(); }

  SmoothFollowCamera* camera = nullptr;
  // Behind and above the car in the car's axes: the car faces +x, so "behind" is -x.
  const Vec3 behindCar{-5, 2, 0};
};

TEST_F(FollowCamera, StartsParkedAtTheMarkerAndThenChasesTheVehicle) {
  // The first "HideOrbitCamera" found no handed-over pose and left the camera parked.
  ExpectNear(CameraPosition(), Vec3(20, 0, 0), 1e-4f);
  EXPECT_TRUE(camera->canUpdate);
  EXPECT_TRUE(View().enabled());
  EXPECT_TRUE(Ears().enabled());

  StepSeconds(0.3);
  const float left = glm::distance(CameraPosition(), behindCar);
  const float start = glm::distance(Vec3(20, 0, 0), behindCar);
  EXPECT_LT(left, start * 0.6f) << "the chase should have covered much of the way";
  EXPECT_GT(left, start * 0.2f) << "the chase is smoothed, not a jump";

  StepSeconds(3);
  ExpectNear(CameraPosition(), behindCar, 0.01f);
  const Vec3 toCar = glm::normalize(Vec3(0) - CameraPosition());
  ExpectNear(Obj("Main Camera").transform().forward(), toCar, 1e-3f);
}

// The player's camera smoothing replaces the scene's, at once: a short smoothing time closes
// nearly all the distance where the scene's 0.3 s covers about half of it.
TEST_F(FollowCamera, ThePlayersSmoothingSettingReplacesTheScenesValue) {
  PreferencesStore::Install(nullptr);
  Step();
  EXPECT_FLOAT_EQ(camera->distanceDamp, 0.3f);
  SaveSystem::SetCameraSmoothing(0.05f);
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(camera->distanceDamp, 0.05f);
  const float start = glm::distance(Vec3(20, 0, 0), behindCar);
  EXPECT_LT(glm::distance(CameraPosition(), behindCar), start * 0.05f);
  PreferencesStore::Install(nullptr);
}

// A crash jolts the settled camera and it comes back to exactly where the chase has it.
TEST_F(FollowCamera, AShakeJoltsTheViewAndSettlesBackOntoTheChase) {
  StepSeconds(3);
  ExpectNear(CameraPosition(), behindCar, 0.01f);
  camera->Shake(0.4f, 0.25f);
  float most = 0;
  for (int i = 0; i < 12; ++i) {
    Step();
    most = std::max(most, glm::distance(CameraPosition(), behindCar));
  }
  EXPECT_GT(most, 0.05f);
  EXPECT_LT(most, 0.26f);
  StepSeconds(0.5);
  ExpectNear(CameraPosition(), behindCar, 0.01f);
  // The offset itself: bounded, decaying, nothing once over.
  EXPECT_EQ(SmoothFollowCamera::ShakeOffset(0.4f, 0.4f, 1), Vec2(0));
  EXPECT_EQ(SmoothFollowCamera::ShakeOffset(0.1f, 0, 1), Vec2(0));
  for (float t = 0; t < 0.4f; t += 0.01f) {
    const float left = 1 - t / 0.4f;
    EXPECT_LE(glm::length(SmoothFollowCamera::ShakeOffset(t, 0.4f, 1)), 1.415f * left * left);
  }
}

TEST_F(FollowCamera, SetPositionParksTheCameraUntilTheNextHideOrbitCamera) {
  StepSeconds(3);
  camera->SetPosition(Vec3(7, 8, 9), math::Euler(0, 180, 0));
  StepSeconds(1);
  ExpectNear(CameraPosition(), Vec3(7, 8, 9), 1e-4f);
  EXPECT_FALSE(camera->canUpdate);

  EventManager::Trigger("HideOrbitCamera");
  StepSeconds(3);
  ExpectNear(CameraPosition(), behindCar, 0.01f);
}

TEST_F(FollowCamera, OrbitViewsSwitchTheCameraOffWhileTheChaseGoesOn) {
  EventManager::Trigger("ShowOrbitCamera");
  EXPECT_FALSE(View().enabled());
  EXPECT_FALSE(Ears().enabled());
  StepSeconds(3);
  ExpectNear(CameraPosition(), behindCar, 0.01f);

  EventManager::Trigger("HideOrbitCamera");
  EXPECT_TRUE(View().enabled());
  EXPECT_TRUE(Ears().enabled());
}

TEST_F(FollowCamera, HandOverPoseIsAppliedUnlessItIsTheOrigin) {
  struct Case {
    Vec3 handedOver;
    Vec3 expected;
  };
  StepSeconds(3);  // settled behind the car
  const Quat rigRotation = math::Euler(10, 200, 0);
  for (const Case& c : {Case{Vec3(0), behindCar}, Case{Vec3(3, 4, 5), Vec3(3, 4, 5)}}) {
    EventManager::Trigger("ShowOrbitCamera");
    camera->tempPosition = c.handedOver;
    camera->tempRotation = rigRotation;
    EventManager::Trigger("HideOrbitCamera");
    ExpectNear(CameraPosition(), c.expected, 0.01f);
    if (c.handedOver != Vec3(0)) {
      EXPECT_LT(math::Angle(Obj("Main Camera").transform().rotation(), rigRotation), 0.01f);
    }
    EXPECT_TRUE(View().enabled());
  }
}

TEST_F(FollowCamera, ASecondFollowCameraRemovesItself) {
  SceneObject& second = scene().CreateObject("Second Camera");
  second.AddComponent<SmoothFollowCamera>();
  Step();
  EXPECT_EQ(SmoothFollowCamera::instance(), camera);
  EXPECT_EQ(scene().FindPath("Second Camera"), nullptr);
}

constexpr const char* kFixedScene = R"({"objects": [
  {"name": "Fixed", "transform": {"position": [30, 10, 0]},
   "components": [{"type": "CameraFixed", "target": "Car"}]},
  {"name": "Car", "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0]}},
  {"name": "Label", "components": [{"type": "LookAtCamera", "_camera": "Fixed"}]}
]})";

using OtherCameras = test::World;

TEST_F(OtherCameras, CameraFixedSettlesBehindAndAboveItsTarget) {
  Load(kFixedScene);
  StepSeconds(5);
  // Facing +x, 3.5 m behind, 2 m above.
  ExpectNear(Obj("Fixed").transform().position(), Vec3(-3.5f, 3, 0), 0.01f);
  const Vec3 toCar = glm::normalize(Vec3(0, 1, 0) - Obj("Fixed").transform().position());
  ExpectNear(Obj("Fixed").transform().forward(), toCar, 1e-3f);
}

TEST_F(OtherCameras, CameraFixedWithoutATargetStaysPut) {
  Load(R"({"objects": [{"name": "Idle", "transform": {"position": [1, 2, 3]},
                        "components": [{"type": "CameraFixed"}]}]})");
  StepSeconds(1);
  ExpectNear(Obj("Idle").transform().position(), Vec3(1, 2, 3), 0);
}

TEST_F(OtherCameras, LookAtCameraTakesTheCamerasRotation) {
  Load(kFixedScene);
  StepSeconds(5);  // settled: the label copies in Update what the camera turned to last frame
  EXPECT_LT(math::Angle(Obj("Label").transform().rotation(), Obj("Fixed").transform().rotation()),
            0.5f);
}

}  // namespace
}  // namespace pl
