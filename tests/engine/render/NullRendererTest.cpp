// The headless renderer's view of a scene: which camera draws, what is drawn and how the
// per-renderer material instances behave. It plans exactly as the GLES renderer does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextureLibrary.h"
#include "support/AllocationCount.h"
#include "support/World.h"

namespace pl {
namespace {

// Picture quality is the player's, for the whole process: every test leaves it as it found it.
class QualityScope {
 public:
  // The whole quality struct is copied before the body changes its shadows flag, so the destructor
  // can put back the player's setting even when an ASSERT leaves the test early. Only shadows is
  // changed; the particle level stays as it was.
  explicit QualityScope(bool shadows) : _saved(RenderSettings::quality) {
    RenderSettings::quality.shadows = shadows;
  }
  ~QualityScope() { RenderSettings::quality = _saved; }

 private:
  RenderQuality _saved;
};

// Fixture that pairs the test world with one headless renderer. The renderer outlives each Load
// within a test, so its plan and stats describe the latest Render call, and a test must draw a
// frame before it reads them.
class NullRendering : public test::World {
 protected:
  // Steps the world first and then plans the picture, so the plan shows the scene after the step.
  // Tests that count allocations call Render themselves after warming up, which keeps Step out of
  // their measurement.
  void Frame() {
    Step();
    renderer.Render(&scene(), UiDrawList::Frame());
  }
  // Draws a whole frame before it answers, so a call also advances the world by one step. A frame
  // without a camera gives "none", which lets the tables compare plain strings.
  std::string DrawingCamera() {
    Frame();
    return renderer.lastCamera() ? renderer.lastCamera()->gameObject().name() : "none";
  }
  // The component is dereferenced unchecked: the path must name an object that carries a Camera.
  // Mr below asks the same for a MeshRenderer.
  Camera& Cam(std::string_view path) { return *Obj(path).GetComponent<Camera>(); }
  MeshRenderer& Mr(std::string_view path) { return *Obj(path).GetComponent<MeshRenderer>(); }

  // The UI draw list is reached through a static accessor and shared by all tests in the process,
  // so it is emptied here lest one test's quads reach the next.
  void TearDown() override {
    UiDrawList::Frame().Clear();
    World::TearDown();
  }

  NullRenderer renderer;
};

// One row of the camera table: the switches and depths given to A and B, and the name
// DrawingCamera must return, "none" included.
struct CameraCase {
  const char* name;
  bool aEnabled, bEnabled;
  float aDepth, bDepth;
  const char* expected;
};

// The two rows with both cameras on use different depths, so depth alone decides them; equal
// depths are left to the next test. In the last row B has depth 5 but is off, so A draws at depth
// 0.
TEST_F(NullRendering, TheEnabledCameraWithTheHighestDepthDraws) {
  const CameraCase cases[] = {
      {"only A", true, false, 0, 0, "A"},        {"only B", false, true, 0, 0, "B"},
      {"neither", false, false, 0, 0, "none"},   {"both, B deeper", true, true, 0, 1, "B"},
      {"both, A deeper", true, true, 2, 1, "A"}, {"deeper B switched off", true, false, 0, 5, "A"},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading anew for each row gives it fresh cameras, so the order in which an earlier row
    // switched them cannot affect this one.
    Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Camera"}]},
      {"name": "B", "components": [{"type": "Camera"}]}]})");
    Cam("A").depth = c.aDepth;
    Cam("B").depth = c.bDepth;
    Cam("A").SetEnabled(c.aEnabled);
    Cam("B").SetEnabled(c.bEnabled);
    EXPECT_EQ(DrawingCamera(), c.expected);
  }
}

TEST_F(NullRendering, SwitchingCamerasOnAndOffHandsTheViewOver) {
  Load(R"({"objects": [
    {"name": "Follow", "components": [{"type": "Camera"}]},
    {"name": "Rig", "children": [{"name": "Orbit", "components": [{"type": "Camera", "enabled": false}]}]}]})");
  EXPECT_EQ(DrawingCamera(), "Follow");
  // Equal depths: the camera switched on last takes the view.
  Cam("Rig/Orbit").SetEnabled(true);
  EXPECT_EQ(DrawingCamera(), "Orbit");
  // Orbit already has the view, so switching the other camera off must change nothing.
  Cam("Follow").SetEnabled(false);
  EXPECT_EQ(DrawingCamera(), "Orbit");
  // Follow is now the one switched on last and wins the tie again, which shows that the order of
  // switching counts and not the order in the scene.
  Cam("Follow").SetEnabled(true);
  EXPECT_EQ(DrawingCamera(), "Follow");
  // A camera whose object is deactivated stops drawing although it is still enabled.
  Cam("Follow").SetEnabled(false);
  // Follow is off and Orbit sits under Rig, so deactivating the parent leaves no camera to draw,
  // and Camera::main() must be null as well.
  Obj("Rig").SetActive(false);
  EXPECT_EQ(DrawingCamera(), "none");
  EXPECT_EQ(Camera::main(), nullptr);
  // No SetEnabled call is needed here: Orbit kept its enabled flag while its parent was inactive
  // and takes the view back once Rig is active.
  Obj("Rig").SetActive(true);
  EXPECT_EQ(DrawingCamera(), "Orbit");
  EXPECT_EQ(Camera::main(), &Cam("Rig/Orbit"));
}

// Two lights with identical materials, so any difference a test finds between them comes from what
// it changed. Material 0 is the glowing quad; material 1 lays the lamp picture over it with
// Multiply, which puts it in the plan's blended list.
const char* kLights = R"({"objects": [
  {"name": "Camera", "transform": {"position": [0, 2, -10]}, "components": [{"type": "Camera"}]},
  {"name": "Light 1", "transform": {"position": [-2, 2, 0]}, "components": [
    {"type": "MeshRenderer", "mesh": "Quad", "size": [0.4, 1, 1], "materials": [
      {"color": [0.4, 0.4, 0.4], "emissionColor": [0.6, 0.6, 0.6], "emission": true},
      {"mainTexture": "lampRed", "blend": "Multiply"}]}]},
  {"name": "Light 2", "transform": {"position": [2, 2, 0]}, "components": [
    {"type": "MeshRenderer", "mesh": "Quad", "size": [0.4, 1, 1], "materials": [
      {"color": [0.4, 0.4, 0.4], "emissionColor": [0.6, 0.6, 0.6], "emission": true},
      {"mainTexture": "lampRed", "blend": "Multiply"}]}]}]})";

TEST_F(NullRendering, MaterialInstancesBelongToTheirRenderer) {
  Load(kLights);
  MeshRenderer& one = Mr("Light 1");
  MeshRenderer& two = Mr("Light 2");
  // All three changes go to Light 1, covering a texture, a keyword and a colour. Light 2 began
  // with the same values and must still have them below.
  one.material(1).SetTexture("_MainTex", "lampGreen");
  one.material(0).DisableKeyword("_EMISSION");
  one.material(0).SetColor("_Color", {1, 0, 0, 1});

  EXPECT_EQ(one.material(1).mainTextureName(), "lampGreen");
  // Pointers are compared, not contents: asking the library for the same name must return the same
  // texture object. The search through the blended draws below relies on this too.
  EXPECT_EQ(one.material(1).mainTexture(), TextureLibrary::Get("lampGreen").get());
  EXPECT_FALSE(one.material(0).IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(one.material(0).GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(two.material(1).mainTextureName(), "lampRed");
  EXPECT_TRUE(two.material(0).IsKeywordEnabled("_EMISSION"));
  // The scene gives three colour components; the fourth, alpha, is filled in as 1.
  EXPECT_EQ(two.material(0).GetColor("_Color"), (Color{0.4f, 0.4f, 0.4f, 1}));

  // What is drawn follows the instances: the frame's draws point at each renderer's own.
  Frame();
  // The flags gather matches over the whole list, so the order of the blended draws does not
  // matter. Green can come only from Light 1 and red only from Light 2, so both must be set.
  bool sawGreen = false, sawRed = false;
  for (const DrawItem& d : renderer.plan().blended) {
    sawGreen |= d.material->mainTexture() == TextureLibrary::Get("lampGreen").get();
    sawRed |= d.material->mainTexture() == TextureLibrary::Get("lampRed").get();
  }
  EXPECT_TRUE(sawGreen);
  EXPECT_TRUE(sawRed);
}

TEST_F(NullRendering, TheGlowKeywordTogglesAndUnknownNamesChangeNothing) {
  Load(kLights);
  Material& glow = Mr("Light 1").material(0);
  glow.DisableKeyword("_EMISSION");
  EXPECT_FALSE(glow.IsKeywordEnabled("_EMISSION"));
  // Enabled twice on purpose: the second call must leave the keyword on instead of flipping it
  // back.
  glow.EnableKeyword("_EMISSION");
  glow.EnableKeyword("_EMISSION");
  EXPECT_TRUE(glow.IsKeywordEnabled("_EMISSION"));

  // The capture starts after the valid calls. The three calls that follow are each wrong in
  // another way: an unknown texture name, an unknown property and an unknown keyword. Each must
  // log a message and leave the material as it was.
  LogCapture log;
  Material& lamp = Mr("Light 1").material(1);
  lamp.SetTexture("_MainTex", "lampPurple");
  lamp.SetTexture("_BumpMap", "lampGreen");
  glow.EnableKeyword("_GLOW");
  EXPECT_EQ(lamp.mainTextureName(), "lampRed");
  EXPECT_FALSE(glow.IsKeywordEnabled("_GLOW"));
  EXPECT_TRUE(log.Contains("no built-in texture \"lampPurple\""));
  EXPECT_TRUE(log.Contains("unknown texture property \"_BumpMap\""));
  EXPECT_TRUE(log.Contains("unknown keyword \"_GLOW\""));

  // The light has two materials, so index 2 is the first one past the end. Unlike the unknown
  // names above, a bad index throws.
  EXPECT_THROW(Mr("Light 1").material(2), std::out_of_range);
}

TEST_F(NullRendering, EachSubmeshAndExtraMaterialIsOneDrawAndHiddenThingsAreNot) {
  // With the shadow map off, the car's shadow becomes a blob, which the counts below include as
  // one shadow draw.
  QualityScope blobs(false);
  Load(R"({"objects": [
    {"name": "Camera", "transform": {"position": [0, 3, -12]}, "components": [{"type": "Camera"}]},
    {"name": "Road", "components": [{"type": "MeshRenderer", "mesh": "RoadStraight", "length": 20,
      "materials": [{"mainTexture": "road"}, {"mainTexture": "kerb"}]}]},
    {"name": "Lamp", "transform": {"position": [3, 2, 0]}, "components": [{"type": "MeshRenderer",
      "mesh": "Quad", "materials": [{}, {"mainTexture": "lampGreen", "blend": "Multiply"}]}]},
    {"name": "Behind", "transform": {"position": [0, 1, -30]}, "components": [
      {"type": "MeshRenderer", "mesh": "Box"}]},
    {"name": "Off", "transform": {"position": [0, 1, 5]}, "components": [
      {"type": "MeshRenderer", "mesh": "Box", "enabled": false}]},
    {"name": "Car", "transform": {"position": [0, 0.02, 5]}, "children": [
      {"name": "Body", "transform": {"position": [0, 0.6, 0]}, "components": [
        {"type": "MeshRenderer", "mesh": "Box", "size": [1.8, 0.6, 4], "castShadow": true}]}]}
  ]})");
  Frame();
  const RenderStats& s = renderer.stats();
  // Road: asphalt and kerbs; lamp: quad plus its picture laid over; car body.
  EXPECT_EQ(s.meshDraws, 5);
  // Only "Behind" counts as culled: it stands at z = -30 while the camera at z = -12 looks towards
  // +z. The disabled "Off" box is not counted here at all.
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.shadowDraws, 1);
  EXPECT_EQ(s.drawCalls, 5 + 1 + 2);  // and the sky: its gradient, the sun and the clouds
  // The one blended draw is the lamp's Multiply layer. The blob is kept in the plan's separate
  // shadows list.
  EXPECT_EQ(renderer.plan().blended.size(), 1u);
  // The blob lies on the asphalt under the body, not at the body's underside.
  ASSERT_EQ(renderer.plan().shadows.size(), 1u);
  // Column 3 of the model matrix holds the translation, so its y is the blob's height. The body's
  // underside is at 0.02 + 0.6 - 0.3 = 0.32, far outside the 0.05 tolerance around the road's
  // lift.
  EXPECT_NEAR(renderer.plan().shadows[0].model[3].y, MeshLibrary::kRoadLift, 0.05f);

  Obj("Off").GetComponent<MeshRenderer>()->SetEnabled(true);
  Obj("Car").SetActive(false);
  Frame();
  // The total stays at 5 because "Off" adds one draw while the deactivated car takes one away. The
  // blob goes with the car, as deactivating the parent also hides its Body.
  EXPECT_EQ(renderer.stats().meshDraws, 5);
  EXPECT_EQ(renderer.stats().shadowDraws, 0);
}

// With the shadow map on, a caster's whole object group is drawn into the sun's depth pass
// (the body marks it; the cabin and wheels cast with it), blended layers let light through,
// and there are no blobs.
TEST_F(NullRendering, TheShadowMapDrawsEveryRendererOfACastersGroupAndNoBlobs) {
  QualityScope shadows(true);
  Load(R"({"objects": [
    {"name": "Camera", "transform": {"position": [0, 3, -12]}, "components": [{"type": "Camera"}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane",
      "size": [100, 1, 100]}]},
    {"name": "Car", "transform": {"position": [0, 0.02, 5]}, "children": [
      {"name": "Body", "transform": {"position": [0, 0.6, 0]}, "components": [
        {"type": "MeshRenderer", "mesh": "Box", "size": [1.8, 0.6, 4], "castShadow": true}]},
      {"name": "Cabin", "transform": {"position": [0, 1.1, 0]}, "components": [
        {"type": "MeshRenderer", "mesh": "Box", "size": [1.6, 0.5, 2]}]},
      {"name": "Glass", "transform": {"position": [0, 1.1, 1]}, "components": [
        {"type": "MeshRenderer", "mesh": "Quad",
         "materials": [{"color": [1, 1, 1, 0.4], "blend": "Transparent"}]}]}]},
    {"name": "Far Car", "transform": {"position": [400, 0, 5]}, "children": [
      {"name": "Body", "transform": {"position": [0, 0.6, 0]}, "components": [
        {"type": "MeshRenderer", "mesh": "Box", "size": [1.8, 0.6, 4], "castShadow": true}]}]}
  ]})");
  Frame();
  const FramePlan& plan = renderer.plan();
  EXPECT_TRUE(plan.shadowMap);
  EXPECT_TRUE(plan.shadows.empty());
  ASSERT_EQ(plan.shadowCasters.size(), 2u);  // body and cabin; the far car is out of the box
  EXPECT_EQ(renderer.stats().shadowDraws, 2);
  // The box that the map covers must contain the near car, or its body would be missing from the
  // depth pass.
  EXPECT_TRUE(plan.cascade.Covers(Obj("Car/Body").transform().position()));

  // A scene that turns its shadows off draws none of either kind.
  Obj("Camera").AddComponent<RenderSettings>().environment.shadowStrength = 0;
  // The quality scope still asks for shadows, so it is the scene's strength of 0 that switches
  // them off, without falling back to blobs.
  Frame();
  EXPECT_FALSE(renderer.plan().shadowMap);
  EXPECT_EQ(renderer.stats().shadowDraws, 0);
}

// A ground's centre often lies nearer than what stands on it: flat surfaces draw after the
// rest of the opaque things, the highest first, so the depth test spares the pixels under a
// road or a house.
TEST_F(NullRendering, FlatSurfacesDrawLastTheHighestFirst) {
  QualityScope shadows(true);
  Load(R"({"objects": [
    {"name": "Camera", "transform": {"position": [0, 2, 0]}, "components": [{"type": "Camera"}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane",
      "size": [300, 1, 300]}]},
    {"name": "Road", "transform": {"position": [0, 0, 40]}, "components": [
      {"type": "MeshRenderer", "mesh": "RoadStraight", "length": 80}]},
    {"name": "Car Park", "transform": {"position": [8, 0.012, 30]}, "components": [
      {"type": "MeshRenderer", "mesh": "Plane", "size": [20, 1, 20]}]},
    {"name": "House", "transform": {"position": [6, 4, 38]}, "components": [
      {"type": "MeshRenderer", "mesh": "Box", "size": [8, 8, 8]}]},
    {"name": "Far House", "transform": {"position": [-6, 4.5, 120]}, "components": [
      {"type": "MeshRenderer", "mesh": "Box", "size": [8, 9, 8]}]}
  ]})");
  Frame();
  std::vector<std::string> order;
  // A draw carries no object name, so it is matched by its mesh pointer. This works because the
  // five objects have meshes of different shape or size; if two shared a mesh, the later name in
  // the list would win.
  for (const DrawItem& d : renderer.plan().opaque) {
    std::string name;
    for (const char* n : {"Ground", "Road", "Car Park", "House", "Far House"})
      if (Mr(n).mesh().get() == d.mesh) name = n;
    // Neighbouring draws of one object, such as the submeshes of the road, collapse into one
    // entry. An object whose draws were split by another would appear twice and fail the
    // comparison.
    if (order.empty() || order.back() != name) order.push_back(name);
  }
  // The houses come first, the nearer at z = 38 before the one at z = 120. The flat surfaces then
  // go by height, not distance: the ground's centre is only 2 m from the camera, yet it draws
  // last.
  EXPECT_EQ(order, (std::vector<std::string>{"House", "Far House", "Road", "Car Park", "Ground"}));
}

// Only the rows of the sky grid that still show a gradient are drawn; every row left out must
// come out exactly as the clear colour, or the picture would change.
TEST_F(NullRendering, TheSkyDrawsOnlyTheRowsThatDifferFromTheClearColour) {
  // allRows expects that no row is left out, drawn that at least one is drawn. Both false, as for
  // "straight down", means that all rows match the clear colour and the sky is skipped.
  struct Case {
    const char* name;
    float pitch, roll;  // degrees
    bool allRows, drawn;
  };
  const Case cases[] = {
      {"level", 0, 0, false, true},          {"driving, tipped down", 13, 0, false, true},
      {"looking up", -80, 0, true, true},    {"straight down", 90, 0, false, false},
      {"on its side", 13, 90, true, true},   {"upside down", 13, 180, false, true},
      {"steeply down", 60, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rotation is pitch, yaw and roll in degrees, and a positive pitch tips the camera down.
    // The fixed yaw of 30 keeps the view off the world axes.
    Load(R"({"objects": [{"name": "Cam", "transform": {"position": [0, 3, 0], "rotation": [)" +
         std::to_string(c.pitch) + ", 30, " + std::to_string(c.roll) +
         R"(]}, "components": [{"type": "Camera"}]}]})");
    Frame();
    const FramePlan& plan = renderer.plan();
    const Mat4 inverse = glm::inverse(plan.viewProjection);
    // Colour of the sky at grid corner (x, y). The corner is mapped to -1..1 on screen, so x =
    // kColumns / 2 gives 0, and is placed on the far plane with z = 1. The inverse matrix and the
    // division by w turn it into a world point, and subtracting the camera's position gives the
    // direction to shade.
    auto shade = [&](int x, int y) {
      const Vec4 far = inverse * Vec4(-1.0f + 2.0f * x / SkyGrid::kColumns,
                                      -1.0f + 2.0f * y / SkyGrid::kRows, 1, 1);
      const Vec3 dir = glm::normalize(Vec3(far) / far.w - plan.cameraPosition);
      return SkyGrid::Shade(dir, plan.environment.skyTop, plan.environment.skyHorizon);
    };
    int skipped = 0;
    for (int row = 0; row < SkyGrid::kRows; ++row) {
      // The drawn rows run from skyFirstRow up to, but not including, skyFirstRow + skyRowCount.
      // With a count of 0 no row passes this test, so all of them are checked.
      if (row >= plan.skyFirstRow && row < plan.skyFirstRow + plan.skyRowCount) continue;
      ++skipped;
      // A row of cells lies between two lines of corners, so both y = row and y = row + 1 must
      // match the clear colour. The columns include kColumns itself for the right-hand edge.
      for (int y = row; y <= row + 1; ++y)
        for (int x = 0; x <= SkyGrid::kColumns; ++x) {
          const Color v = shade(x, y);
          ASSERT_NEAR(v.r, plan.clearColor.r, 1e-4f) << "row " << row;
          ASSERT_NEAR(v.g, plan.clearColor.g, 1e-4f) << "row " << row;
          ASSERT_NEAR(v.b, plan.clearColor.b, 1e-4f) << "row " << row;
        }
    }
    EXPECT_EQ(skipped == 0, c.allRows);
    EXPECT_EQ(plan.skyRowCount > 0, c.drawn);
    // The scene holds nothing but the camera, so the sky accounts for all the draw calls: two when
    // some row is drawn, otherwise none.
    EXPECT_EQ(renderer.stats().drawCalls, c.drawn ? 2 : 0);
  }
}

// Cells of the sky's band are left out where an opaque ground plane or a solid box covers every
// pixel of them; each cell left out is checked here against the scenery itself, point by point.
TEST_F(NullRendering, TheSkyLeavesOutCellsTheSceneryHides) {
  using Hides = bool (*)(const Vec3& from, const Vec3& ray);  // ray: the camera to the far plane
  // The 2000 m plane at y = 0, in front of the far plane.
  const Hides wide = [](const Vec3& from, const Vec3& ray) {
    // Solves from.y + ray.y * t = 0. A camera at height 3 with ray.y = -6 gives t = 0.5, halfway
    // to the far plane. A level ray divides by zero and gives an infinite t, which the range check
    // turns into false.
    const float t = -from.y / ray.y;
    const Vec3 hit = from + ray * t;
    return t > 0 && t < 1 && std::abs(hit.x) < 1000 && std::abs(hit.z) < 1000;
  };
  // The house: walked along the ray in 2 cm steps, in its own turned frame.
  const Hides house = [](const Vec3& from, const Vec3& ray) {
    const float turn = glm::radians(15.0f);
    // The ray is not normalised, so dividing by its length makes each step 2 cm in the world,
    // whatever the distance to the far plane.
    for (float t = 0; t < 1; t += 0.02f / glm::length(ray)) {
      const Vec3 p = from + ray * t - Vec3(10, 10, 17);
      // These two lines undo the house's turn of 15 degrees about y, so the box can be tested
      // against its half sizes of 6, 10 and 6. Position, angle and sizes must match houseJson
      // below.
      const float x = p.x * std::cos(turn) - p.z * std::sin(turn);
      const float z = p.x * std::sin(turn) + p.z * std::cos(turn);
      if (std::abs(x) < 6 && std::abs(p.y) < 10 && std::abs(z) < 6) return true;
    }
    return false;
  };
  // For scenery that may hide nothing: a single cell left out fails at its first sample point.
  const Hides nothing = [](const Vec3&, const Vec3&) { return false; };
  struct Case {
    const char* name;
    std::string scenery;  // JSON objects
    float cameraY, far;
    Hides hides;
    bool leftOut;  // some cells are
  };
  auto plane = [](int size, const char* blend) {
    return R"({"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane",
        "size": [)" +
           std::to_string(size) + ", 1, " + std::to_string(size) +
           R"(], "materials": [{"blend": ")" + blend + R"("}]}]})";
  };
  const std::string houseJson = R"({"name": "House", "transform": {"position": [10, 10, 17],
      "rotation": [0, 15, 0]}, "components": [{"type": "MeshRenderer", "mesh": "Box",
      "size": [12, 20, 12]}]})";
  const Case cases[] = {
      {"a wide plane", plane(2000, "Opaque"), 3, 1000, wide, true},
      {"a wide plane, the far plane near", plane(2000, "Opaque"), 3, 60, wide, true},
      {"a plane too small to hide a cell", plane(10, "Opaque"), 3, 1000, nothing, false},
      {"a cut-out plane shows through its holes", plane(2000, "Cutout"), 3, 1000, nothing, false},
      {"a plane seen from below", plane(2000, "Opaque"), -3, 1000, nothing, false},
      {"a house", houseJson, 3, 1000, house, true},
      {"a house beyond the far plane", houseJson, 3, 15, nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text stops after the camera object with the objects array still open, so that "]}"
    // closes it for the bare scene and ", " plus the scenery extends it for the second load.
    const std::string camera =
        R"({"objects": [{"name": "Cam", "transform": {"position": [0, )" +
        std::to_string(c.cameraY) +
        R"(, 0], "rotation": [13, 30, 0]}, "components": [{"type": "Camera", "farClipPlane": )" +
        std::to_string(c.far) + "}]}";
    // The band without the scenery, then with it.
    Load(camera + "]}");
    Frame();
    // The band is copied into plain ints because the next Frame overwrites the renderer's plan. It
    // serves as the reference, so rows dropped only for matching the clear colour are not blamed
    // on the scenery.
    const int bandFirst = renderer.plan().skyFirstRow,
              bandEnd = bandFirst + renderer.plan().skyRowCount;
    Load(camera + ", " + c.scenery + "]}");
    Frame();
    const FramePlan& plan = renderer.plan();
    const Mat4 inverse = glm::inverse(plan.viewProjection);
    int leftOut = 0;
    for (int row = bandFirst; row < bandEnd; ++row)
      for (int column = 0; column < SkyGrid::kColumns; ++column) {
        // A cell is drawn if its row lies in the current band and its bit is set, bit 0 standing
        // for column 0. The band may have shrunk against the bare scene, and a row outside it
        // counts as left out without its mask being read.
        const bool drawn = row >= plan.skyFirstRow && row < plan.skyFirstRow + plan.skyRowCount &&
                           (plan.skyCells[row] & (1u << column));
        if (drawn) continue;
        ++leftOut;
        // Samples 5 x 5 points a quarter of a cell apart. With i and j from 0 to 4 they include
        // the borders, where scenery that covers only the middle of a cell would be found out.
        for (int i = 0; i <= 4; ++i)
          for (int j = 0; j <= 4; ++j) {
            const Vec4 far = inverse * Vec4(-1.0f + 2.0f * (column + i / 4.0f) / SkyGrid::kColumns,
                                            -1.0f + 2.0f * (row + j / 4.0f) / SkyGrid::kRows, 1, 1);
            // The ray reaches from the camera to the far plane, undivided by its length, so that t
            // = 1 in the hides functions means the far plane.
            ASSERT_TRUE(c.hides(plan.cameraPosition, Vec3(far) / far.w - plan.cameraPosition))
                << "row " << row << " column " << column << " point " << i << ", " << j;
          }
      }
    EXPECT_EQ(leftOut > 0, c.leftOut);
    // The runs draw exactly the cells kept.
    int kept = 0;
    // Counts the set bits of the masks: a row with the bits 1101 adds 3. The lengths of the runs
    // must add up to the same total.
    for (int row = plan.skyFirstRow; row < plan.skyFirstRow + plan.skyRowCount; ++row)
      for (int column = 0; column < SkyGrid::kColumns; ++column)
        kept += (plan.skyCells[row] >> column) & 1;
    int inRuns = 0;
    for (int r = 0; r < plan.skyRunCount; ++r) inRuns += plan.skyRuns[r].cellCount;
    EXPECT_EQ(inRuns, kept);
  }
}

TEST_F(NullRendering, BadMeshAndMaterialFieldsNameTheFieldAndTheChoices) {
  struct Case {
    const char* component;
    const char* fragment;
  };
  const Case cases[] = {
      {R"({"type": "MeshRenderer", "mesh": "Pyramid"})", "expects one of None, Box"},
      {R"({"type": "MeshRenderer", "mesh": "Box", "radius": -1})", "field \"radius\""},
      {R"({"type": "MeshRenderer", "mesh": "RoadCurve", "angle": 0})", "field \"angle\""},
      {R"({"type": "MeshRenderer", "materials": [{"mainTexture": "rooad"}]})",
       "expects a built-in texture name (white, asphalt, road"},
      {R"({"type": "MeshRenderer", "materials": [{"blend": "Glass"}]})", "field \"blend\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // The faulty component is wrapped in an object named "Thing", so the message can be checked
    // for the object's name as well as for the fragment.
    const std::string scene =
        std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}";
    try {
      Load(scene);
      // Reached only if Load accepts the bad field. It records the failure without ending the
      // test, so the remaining rows still run.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Thing"), std::string::npos) << e.what();
    }
  }
}

TEST_F(NullRendering, TheShowcaseSceneLoadsAndPlansItsDrawsAndShadows) {
  std::ifstream in(std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/RenderShowcase.json");
  std::stringstream text;
  text << in.rdbuf();
  Load(text.str(), "RenderShowcase");
  Frame();
  EXPECT_GT(renderer.stats().triangles, 3000);
  EXPECT_GT(renderer.stats().culled, 0);
  {
    // The inner block restores the quality before the scope for the shadow map begins, so the two
    // settings do not overlap.
    QualityScope blobs(false);
    Frame();
    EXPECT_EQ(renderer.stats().shadowDraws, 2);  // a blob under each of the two cars
  }
  QualityScope shadows(true);
  Frame();
  EXPECT_TRUE(renderer.plan().shadows.empty());
  // Blobs came to one for each of the two cars. The map draws the renderers of a caster's whole
  // group, so more than two are expected.
  EXPECT_GT(renderer.plan().shadowCasters.size(), 2u);
}

// The player may switch the quality in the pause dialog: the frames after it allocate nothing
// either, once each setting has been drawn once.
TEST_F(NullRendering, FramesAllocateNothingWhileTheQualityIsSwitched) {
  std::ifstream in(std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/RenderShowcase.json");
  std::stringstream text;
  text << in.rdbuf();
  Load(text.str(), "RenderShowcase");
  ParticleEmitter& exhaust = Obj("Follow Camera").AddComponent<ParticleEmitter>();
  exhaust.rate = 120;
  // Saved by hand because the loops replace the whole struct, including the particle level, which
  // QualityScope does not set.
  const RenderQuality saved = RenderSettings::quality;
  const RenderQuality settings[] = {{true, ParticleQuality::High},
                                    {false, ParticleQuality::Low},
                                    {true, ParticleQuality::Off},
                                    {false, ParticleQuality::High}};
  // Warm-up: each of the four settings is drawn ten times, so that lists which grow on first use
  // have done so before the count starts.
  for (int i = 0; i < 40; ++i) {
    RenderSettings::quality = settings[i % 4];
    Frame();
  }
  const long before = test::AllocationCount();
  int shadowMaps = 0, particleDraws = 0;
  for (int i = 0; i < 80; ++i) {
    // Each setting is held for three frames: i = 0 to 2 uses the first, 3 to 5 the second, and i =
    // 12 returns to the first. This covers both the switch and the steady frames after it.
    RenderSettings::quality = settings[(i / 3) % 4];
    exhaust.Simulate(1 / 60.0f);
    renderer.Render(&scene(), UiDrawList::Frame());
    shadowMaps += renderer.plan().shadowMap;
    particleDraws += renderer.stats().particleDraws;
  }
  // The difference is taken before the expectations run, so that nothing they allocate is counted.
  const long allocations = test::AllocationCount() - before;
  RenderSettings::quality = saved;
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(shadowMaps, 0);
  // Two of the four settings ask for shadows, so a result of 0 or 80 would mean that the switching
  // had no effect and the test had proved nothing.
  EXPECT_LT(shadowMaps, 80);
  EXPECT_GT(particleDraws, 0);
}

// The first view that sees more of the scene than any before it (turning from the sky to a
// street of shadow-casting houses) allocates nothing either.
TEST_F(NullRendering, TurningToSeeMoreAllocatesNothing) {
  QualityScope shadows(true);
  std::string houses;
  // Forty houses stand in a row at z = 30, from x = -60 to x = 57. Each has an opaque layer and a
  // transparent one and casts a shadow, so the opaque, blended and caster lists all have to grow.
  for (int i = 0; i < 40; ++i)
    houses +=
        R"(, {"name": "House", "transform": {"position": [)" + std::to_string(i * 3 - 60) +
        R"(, 2, 30]}, "components": [{"type": "MeshRenderer", "mesh": "Box", "size": [2, 4, 2],
              "castShadow": true, "materials": [{}, {"color": [1, 1, 1, 0.5],
              "blend": "Transparent"}]}]})";
  Load(R"({"objects": [{"name": "Camera", "transform": {"position": [0, 3, 0], "rotation": [-80,
      0, 0]}, "components": [{"type": "Camera"}]})" +
       houses + "]}");
  Frame();
  // Looking up by 80 degrees, the first frame sees no house. The room for them must therefore come
  // from what the scene holds, not from what has been drawn so far.
  EXPECT_EQ(renderer.plan().opaque.size(), 0u);
  // The camera is turned before the count is read, so only the Render call is measured. The sizes
  // checked afterwards prove that the lists really went from empty to more than 20 entries.
  Obj("Camera").transform().SetLocalEulerAngles({5, 0, 0});
  const long before = test::AllocationCount();
  renderer.Render(&scene(), UiDrawList::Frame());
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_GT(renderer.plan().opaque.size(), 20u);
  EXPECT_GT(renderer.plan().blended.size(), 20u);
  EXPECT_GT(renderer.plan().shadowCasters.size(), 20u);
}

TEST_F(NullRendering, ScreenshotsNeedAWindow) {
  LogCapture log;
  // The call reports failure through its return value and a log message; it must not throw.
  EXPECT_FALSE(renderer.SaveScreenshot("/tmp/never.png"));
  EXPECT_TRUE(log.Contains("nothing is drawn without a window"));
}

}  // namespace
}  // namespace pl
