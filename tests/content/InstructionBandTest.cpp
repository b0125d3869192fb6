// The lessons' instruction texts ("SLOW DOWN", "<< TURN LEFT", the wait count-down) sit in a
// band above the driving controls: never over the player's vehicle as the follow camera shows
// it, for every vehicle, nor over the pedals, the lever or the speed display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LessonScene.h"
#include "engine/physics/VehicleController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controls/PlayerVehicle.h"
#include "support/World.h"

namespace pl {
namespace {

// Loads lessons one to three with vehicles 0 to 3 in turn, projects the vehicle through the main
// camera and checks the rectangle of each text under the lesson canvas against it and the driving
// controls. ScreenRect puts the vehicle into the y-down canvas units that the UI rectangles are
// taken to use, so Overlap can compare them. The scene has to be stepped before measuring, because
// it loads at the end of a frame and the camera then needs time to settle.
bool Overlap(const ui::UiRect& a, const ui::UiRect& b) {
  // Strict comparisons let rectangles touch: a band ending at y 150 does not overlap a control
  // starting at 150.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const ui::UiRect& r) {
  return "[" + std::to_string(static_cast<int>(r.x)) + ", " +
         std::to_string(static_cast<int>(r.y)) + " .. " +
         std::to_string(static_cast<int>(r.x + r.width)) + ", " +
         std::to_string(static_cast<int>(r.y + r.height)) + "]";
}

// The vehicle's drawn shape on the 1280x720 reference canvas (y down).
ui::UiRect ScreenRect(const VehicleController& car) {
  const Camera* cam = Camera::main();
  // The aspect ratio must match the 1280x720 scaling below, or x would come out stretched.
  const Mat4 vp = cam->ProjectionMatrix(1280.0f / 720.0f) * cam->ViewMatrix();
  std::vector<MeshRenderer*> renderers;
  car.gameObject().GetComponentsInChildren(renderers);
  // Starts inside out so that the first projected corner replaces both limits.
  Vec2 lo(1e9f), hi(-1e9f);
  for (const MeshRenderer* r : renderers) {
    if (!r->mesh()) continue;
    const Mat4 m = vp * r->transform().localToWorldMatrix();
    const Mesh& mesh = *r->mesh();
    // Each bit of i picks max or min on one axis: 5 (binary 101) gives max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
      const Vec3 c{(i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                   (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                   (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z};
      const Vec4 clip = m * Vec4(c, 1);
      // Dividing by w gives -1..1, so x 0.5 lands at 960; y is flipped, so 1 becomes 0 and -1
      // becomes 720.
      const Vec2 p{(clip.x / clip.w * 0.5f + 0.5f) * 1280, (0.5f - clip.y / clip.w * 0.5f) * 720};
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

class InstructionBand : public test::World {};

TEST_F(InstructionBand, LessonTextsNeverCoverTheVehicleOrTheDrivingControls) {
  for (int level = 0; level < 3; ++level) {
    for (int vehicle = 0; vehicle < 4; ++vehicle) {
      SCOPED_TRACE("lesson " + std::to_string(level + 1) + ", vehicle " + std::to_string(vehicle));
      test::LoadLessonScene(level);
      // LoadLessonScene has just stored vehicle 0, but the load waits for the next frame's end, so
      // this choice must come before the first Step.
      SaveSystem::SetSelectedVehicle(vehicle);
      Step(2);
      Scene* scene = SceneManager::ActiveScene();
      ASSERT_NE(scene, nullptr);
      // Let the follow camera settle behind the vehicle.
      Step(180);
      const VehicleController* car = PlayerVehicle::Find();
      ASSERT_NE(car, nullptr);
      const ui::UiRect body = ScreenRect(*car);
      SceneObject* canvas = scene->Find("Lesson Canvas");
      ASSERT_NE(canvas, nullptr);
      std::vector<ui::Text*> texts;
      canvas->GetComponentsInChildren(texts, true);
      // With no texts, the loop below would pass without checking anything.
      ASSERT_FALSE(texts.empty());
      std::vector<ui::UiRect> controls;
      for (const char* path : {"HUD/Gas", "HUD/Brake", "HUD/Gear", "HUD/Speed",
                               "HUD/Steer Buttons/Left", "HUD/Steer Buttons/Right"})
        if (const SceneObject* o = scene->Find(path))
          if (const ui::RectTransform* rt = o->GetComponent<ui::RectTransform>())
            controls.push_back(rt->WorldRect());
      // Paths not found are skipped above, so this stops the test when fewer than four of the six
      // remain.
      ASSERT_GE(controls.size(), 4u);
      for (const ui::Text* t : texts) {
        const ui::RectTransform* rt = t->gameObject().GetComponent<ui::RectTransform>();
        ASSERT_NE(rt, nullptr);
        const ui::UiRect band = rt->WorldRect();
        // EXPECT carries on after a failure, so one run reports the clashes of every lesson and
        // vehicle it reaches.
        EXPECT_FALSE(Overlap(band, body)) << t->gameObject().Path() << " " << Describe(band)
                                          << " over the vehicle " << Describe(body);
        for (const ui::UiRect& c : controls)
          EXPECT_FALSE(Overlap(band, c))
              << t->gameObject().Path() << " " << Describe(band) << " over " << Describe(c);
      }
    }
  }
}

}  // namespace
}  // namespace pl
