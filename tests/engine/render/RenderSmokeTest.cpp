// Draws a small scene for real, in a GLES context of the offscreen video driver (EGL, no X
// server) or, failing that, an X display, and checks the picture read back from the frame.
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiDrawList.h"
#include "support/TestWindow.h"
#include "support/World.h"

namespace pl {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const Image& img, int x, int y) {
  const uint8_t* p = img.Pixel(x, y);
  return {p[0], p[1], p[2]};
}

class RenderSmoke : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    std::string why;
    window = test::MakeTestWindow(why);
    if (!window) GTEST_SKIP() << "no GLES 3 context can be created here: " << why;
    renderer = std::make_unique<GlesRenderer>();
    renderer->SetDrawableSize(window->drawableWidth(), window->drawableHeight());
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
    UiDrawList::Frame().Clear();
    World::TearDown();
  }

  // Pixel of a world point seen through the drawing camera.
  Vec2 Project(const Vec3& p) const {
    const Camera* cam = renderer->lastCamera();
    const float aspect = static_cast<float>(renderer->width()) / renderer->height();
    const Vec4 clip = cam->ProjectionMatrix(aspect) * cam->ViewMatrix() * Vec4(p, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * renderer->width(), (0.5f - ndc.y * 0.5f) * renderer->height()};
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<GlesRenderer> renderer;
};

TEST_F(RenderSmoke, DrawsTheSceneWithObjectsWhereTheCameraSeesThem) {
  Load(
      SceneLoader::ReadJsonFile(std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/RenderSmoke.json")
          .dump(),
      "RenderSmoke");
  UiDrawList& ui = UiDrawList::Frame();
  ui.Clear();
  UiQuad q;
  q.position = {100, 100};
  q.size = {80, 80};
  q.color = {0.1f, 0.9f, 0.2f, 1};
  ui.Add(q);
  Step();
  renderer->Render(&scene(), ui);

  Image img;
  ASSERT_TRUE(renderer->ReadPixels(img));
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 360);

  // Not blank: many distinct colours.
  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; y += 7)
    for (int x = 0; x < img.width; x += 7) {
      const Rgb c = At(img, x, y);
      colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    }
  EXPECT_GT(colours.size(), 50u);

  const Vec2 red = Project({0, 1, 0});
  const Rgb r = At(img, static_cast<int>(red.x), static_cast<int>(red.y));
  EXPECT_GT(r.r, 150);
  EXPECT_LT(r.g, 90);
  EXPECT_LT(r.b, 90);

  const Vec2 blue = Project({-5, 1, 2});
  ASSERT_LT(blue.x, red.x);
  const Rgb b = At(img, static_cast<int>(blue.x), static_cast<int>(blue.y));
  EXPECT_GT(b.b, 150);
  EXPECT_LT(b.r, 90);

  // Sky above the horizon: blue-ish, brighter than the grass below.
  const Rgb sky = At(img, 320, 5);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 150);
  // The sky deepens from the horizon upwards.
  const Vec2 horizon = Project({0, 3, 2000});
  const Rgb low = At(img, 320, static_cast<int>(horizon.y) - 4);
  EXPECT_LT(sky.r + 15, low.r);
  const Vec2 field = Project({15, 0, 10});
  const Rgb grass = At(img, static_cast<int>(field.x), static_cast<int>(field.y));
  EXPECT_GT(grass.g, grass.r);
  EXPECT_GT(grass.g, grass.b);

  // The UI quad, scaled from the 1280x720 canvas to the 640x360 drawable.
  const Rgb green = At(img, 50, 50);
  EXPECT_LT(green.r, 60);
  EXPECT_GT(green.g, 200);

  // The stop sign: red around its middle, and its cut-out corners show the sky behind.
  const Vec2 sign = Project({5, 2.2f, 1});
  const Vec2 corner = Project({5 + 0.68f, 2.2f + 0.68f, 1});
  int redPixels = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx) {
      const Rgb c = At(img, static_cast<int>(sign.x) + dx, static_cast<int>(sign.y) + dy);
      redPixels += c.r > 140 && c.g < 80 && c.b < 80;
    }
  EXPECT_GT(redPixels, 17 * 17 / 3);
  const Rgb behind = At(img, static_cast<int>(corner.x), static_cast<int>(corner.y));
  EXPECT_GT(behind.b, behind.r);

  // The sun (from above, behind the camera's right shoulder) throws the box's shadow onto the
  // asphalt to its left and behind it: darker there than on the same asphalt to its right.
  ASSERT_TRUE(renderer->plan().shadowMap);
  EXPECT_EQ(renderer->stats().shadowDraws, 1);
  auto brightness = [&img, this](const Vec3& at) {
    const Vec2 p = Project(at);
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const Rgb c = At(img, static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        sum += c.r + c.g + c.b;
      }
    return sum / 25;
  };
  const int shade = brightness({-1.6f, 0.02f, 0.4f});
  const int lit = brightness({1.6f, 0.02f, 0.4f});
  EXPECT_LT(shade, lit * 0.8) << "shadow " << shade << ", lit asphalt " << lit;

  // One file per process: parallel runs of the suite must not read each other's picture.
  const std::string shot =
      ::testing::TempDir() + "parkline_render_smoke_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(renderer->SaveScreenshot(shot));
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, 640);
  EXPECT_EQ(loaded->h, 360);
  SDL_FreeSurface(loaded);
}

// Renderers no shadow can reach skip the shadow-map lookup, and flat receivers a shadow does
// reach read it only in the screen tiles its volumes cover: the showcase (cars casting onto
// the road, houses, trees and signs out of their reach) and a view from inside the box's
// shadow volume (its tiles cut at the camera's plane) look the same as with every renderer
// looking the map up, but for the rounding of the light's sum.
TEST_F(RenderSmoke, SkippingTheLookupWhereNoShadowFallsChangesNoPixel) {
  struct View {
    const char* scene;
    const char* camera;
    Vec3 position, angles;
  };
  const View views[] = {
      {"RenderShowcase", nullptr, {}, {}},
      {"RenderSmoke", "Camera", {-1.5f, 1.2f, 0.6f}, {35, 10, 0}},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.scene);
    Load(SceneLoader::ReadJsonFile(std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/" + v.scene +
                                   ".json")
             .dump(),
         v.scene);
    if (v.camera) {
      Transform& t = scene().FindPath(v.camera)->transform();
      t.SetLocalPosition(v.position);
      t.SetLocalEulerAngles(v.angles);
    }
    Step();
    int draws[2] = {0, 0};
    auto draw = [this, &draws](bool culling) {
      renderer->SetShadowLookupCulling(culling);
      // The second frame reads the map the first one drew for it, with the boxes kept then.
      renderer->Render(&scene(), UiDrawList::Frame());
      renderer->Render(&scene(), UiDrawList::Frame());
      draws[culling] = renderer->stats().drawCalls;
      Image img;
      EXPECT_TRUE(renderer->ReadPixels(img));
      return img;
    };
    const Image culled = draw(true);
    const Image full = draw(false);
    ASSERT_TRUE(renderer->plan().shadowMap);
    // Some flat receiver was drawn in parts, with and without the lookup.
    EXPECT_GT(draws[1], draws[0]);
    ASSERT_EQ(culled.rgba.size(), full.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < full.rgba.size(); ++i)
      worst = std::max(worst, std::abs(culled.rgba[i] - full.rgba[i]));
    EXPECT_LE(worst, 1);
  }
}

// On the low setting the box gets a blob shadow instead, and nothing is drawn into a map.
TEST_F(RenderSmoke, TheLowQualitySettingDrawsBlobShadows) {
  const RenderQuality saved = RenderSettings::quality;
  RenderSettings::quality.shadows = false;
  Load(
      SceneLoader::ReadJsonFile(std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/RenderSmoke.json")
          .dump(),
      "RenderSmoke");
  Step();
  renderer->Render(&scene(), UiDrawList::Frame());
  RenderSettings::quality = saved;
  EXPECT_FALSE(renderer->plan().shadowMap);
  EXPECT_EQ(renderer->plan().shadows.size(), 1u);
  Image img;
  ASSERT_TRUE(renderer->ReadPixels(img));
  // The blob lies under the box's middle, leaning away from the sun: darker than the asphalt
  // well beside it.
  const Vec2 under = Project({-1.3f, 0.02f, 0.2f});
  const Vec2 beside = Project({2.2f, 0.02f, 0.2f});
  const Rgb a = At(img, static_cast<int>(under.x), static_cast<int>(under.y));
  const Rgb b = At(img, static_cast<int>(beside.x), static_cast<int>(beside.y));
  EXPECT_LT(a.r + a.g + a.b, b.r + b.g + b.b);
}

}  // namespace
}  // namespace pl
