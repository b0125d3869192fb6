// Frame rate of the GLES renderer on the machine's GL (Mesa llvmpipe here). Three runs, each
// in its own process because llvmpipe fixes its thread count when the context is made:
//   game     the showcase scene (about 5,000 triangles, its materials, shadows and UI),
//            1280x720, 2 llvmpipe threads;
//   bare     the same triangles drawn with one plain shader: the scene's merged into one
//            buffer, the sky grid's cells the game keeps in each view and the HUD's quads
//            (only the sun and cloud sprites are left out), same size and threads, after the
//            same depth pass of the sun's shadow casters into a map of the same size: the
//            cost of the pixels alone;
//   game640  the showcase scene at 640x360 with 4 threads;
// and the same three of the practice ground with its traffic cars (traffic, trafficBare,
// traffic640; the camera drives up the ring road among them).
// The summary prints bare fps / game fps (goal: at most 1.3) of the best round and the median
// of the rounds, the CPU time per frame of every thread (game / bare; steadier than the clock
// on a busy machine) and the draw calls. PL_RENDER_BENCH_ROUNDS sets the rounds (default 3).
//   xvfb-run -a -s "-screen 0 1280x720x24" build/dev/bench/bench_RenderBench
//   build/dev/bench/bench_RenderBench --shot out.png   (one 1280x720 picture of the scene)
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "engine/log/Log.h"
#include "engine/platform/Pictures.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePlan.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ShadowCascade.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/UiBatch.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiDrawList.h"

namespace pl {
namespace {

// The scene of this run: the showcase, or with PL_RENDER_BENCH_SCENE=traffic the practice
// ground with its 48 traffic cars.
Scene& LoadShowcase() {
  const char* which = std::getenv("PL_RENDER_BENCH_SCENE");
  const std::string file = which && std::string(which) == "traffic"
                               ? "tests/scenes/TrafficRenderBench.json"
                               : "tests/scenes/RenderShowcase.json";
  Scene& scene = SceneManager::LoadSceneFromJson(
      "RenderShowcase",
      SceneLoader::ReadJsonFile(std::string(PARKLINE_SOURCE_DIR) + "/" + file).dump(), file);
  // Traffic spreads its cars before the first frame and drives them for a second.
  if (which) {
    for (int i = 0; i < 60; ++i) FrameLoop::RunFrame(1 / 60.0f);
  }
  return scene;
}

// The driving HUD the game shows: pedals, steering arrows, a top bar, a speed picture.
void FillHud(UiDrawList& ui) {
  ui.Clear();
  auto quad = [&ui](Vec2 pos, Vec2 size, Color c, const Image* img = nullptr, float rot = 0) {
    UiQuad q;
    q.position = pos;
    q.size = size;
    q.color = c;
    q.image = img;
    q.rotation = rot;
    ui.Add(q);
  };
  quad({640, 32}, {1280, 64}, {0, 0, 0, 0.35f});
  quad({70, 32}, {44, 44}, {1, 1, 1, 1}, TextureLibrary::Get("signSpeed50").get());
  quad({1180, 32}, {140, 40}, {1, 0.8f, 0.2f, 0.9f});
  quad({1160, 600}, {120, 180}, {0.2f, 0.8f, 0.3f, 0.75f});
  quad({1010, 630}, {130, 120}, {0.85f, 0.2f, 0.2f, 0.75f});
  quad({100, 630}, {120, 120}, {1, 1, 1, 0.45f}, TextureLibrary::Get("arrow").get(), -90);
  quad({250, 630}, {120, 120}, {1, 1, 1, 0.45f}, TextureLibrary::Get("arrow").get(), 90);
  quad({640, 690}, {300, 40}, {0, 0, 0, 0.4f});
}

// Frames of one drive along the road. Every run draws exactly these, so a faster run does not
// see more of the road than a slower one and the game and the bare runs draw the same views.
constexpr int kDriveFrames = 400;

// PL_RENDER_BENCH_FRAMES=N draws N views spread evenly along the drive instead of all of them:
// for a profiler, whose runs are slow (its counts then compare only with runs of the same N).
int DriveFrames() {
  const char* text = std::getenv("PL_RENDER_BENCH_FRAMES");
  const int n = text ? std::atoi(text) : kDriveFrames;
  return std::clamp(n, 1, kDriveFrames);
}

// The drive's frame that the run's `i`th frame shows.
int64_t DriveView(int64_t i) {
  return i * kDriveFrames / DriveFrames();
}

// Moves the follow camera along the main road so every frame draws a slightly different view.
void DriveCamera(Scene& scene, int64_t frame) {
  SceneObject* cam = scene.FindPath("Follow Camera");
  // The traffic scene raises the camera on a rig, so that the drive looks over the whole ring.
  if (!cam) cam = scene.FindPath("Camera Rig/Follow Camera");
  const float z = -0.5f + static_cast<float>(frame % kDriveFrames) * 0.1f;
  cam->transform().SetLocalPosition({1.75f, 3.4f, z});
}

struct Context {
  std::unique_ptr<Window> window;
  bool ok = false;
};

Context OpenWindow(int w, int h) {
  Context c;
  std::string why;
  WindowSettings ws;
  ws.width = w;
  ws.height = h;
  ws.vsync = false;
  ws.title = "Parkline render benchmark";
  c.window = Window::Create(ws, &why);
  if (!c.window) {
    ws.videoDriver = "offscreen";
    c.window = Window::Create(ws, &why);
  }
  if (!c.window) std::fprintf(stderr, "no GLES 3 context: %s\n", why.c_str());
  c.ok = c.window != nullptr;
  return c;
}

// The figures of the run Google Benchmark kept (it calls a benchmark again with more
// iterations until the run is long enough; only the last call counts).
struct Result {
  std::string name;
  double fps = 0, drawCalls = 0, triangles = 0, cpuMs = 0;
};
Result g_last;

// CPU time of every thread of the process (llvmpipe's rasteriser threads included), in
// seconds: on a machine shared with other work it moves far less than the wall clock does.
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ProcessCpuSeconds() {
  return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}
// The CPU time of the thread that issues the draws: llvmpipe shades vertices and sorts
// triangles into tiles there, one thread while its rasteriser threads wait for the frame.
double MainThreadCpuSeconds() {
  return CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

void Report(const char* name, double fps, double drawCalls, double triangles, double cpuMs) {
  g_last = {name, fps, drawCalls, triangles, cpuMs};
}

void WriteLastResult() {
  const char* path = std::getenv("PL_RENDER_BENCH_RESULT");
  if (!path || g_last.name.empty()) return;
  std::ofstream out(path, std::ios::app);
  out << g_last.name << ' ' << g_last.fps << ' ' << g_last.drawCalls << ' ' << g_last.triangles
      << ' ' << g_last.cpuMs << '\n';
}

void RunGame(benchmark::State& state, const char* name) {
  Context c = OpenWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!c.ok) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  // PL_RENDER_BENCH_SHADOWS=0 measures the low-quality setting (blob shadows).
  if (const char* v = std::getenv("PL_RENDER_BENCH_SHADOWS"))
    RenderSettings::quality.shadows = std::strcmp(v, "0") != 0;
  GlesRenderer renderer;
  renderer.SetDrawableSize(c.window->drawableWidth(), c.window->drawableHeight());
  Scene& scene = LoadShowcase();
  FillHud(UiDrawList::Frame());
  int64_t frame = 0;
  long renderAllocations = 0;
  FrameLoop::SetRenderHook([&] {
    const long before = pl::bench::AllocationCount();
    renderer.Render(&scene, UiDrawList::Frame());
    renderAllocations += pl::bench::AllocationCount() - before;
    c.window->SwapBuffers();
    glFinish();
  });
  for (int i = 0; i < 5; ++i) FrameLoop::RunFrame(1 / 60.0f);  // uploads happen here
  renderAllocations = 0;
  double drawCalls = 0, triangles = 0;
  const double cpuStart = ProcessCpuSeconds(), mainStart = MainThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    c.window->PumpEvents();
    DriveCamera(scene, DriveView(frame++));
    FrameLoop::RunFrame(1 / 60.0f);
    drawCalls += renderer.stats().drawCalls;
    triangles += renderer.stats().triangles;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double frames = static_cast<double>(state.iterations());
  const double cpuMs = (ProcessCpuSeconds() - cpuStart) * 1000 / frames;
  state.counters["cpuMsPerFrame"] = cpuMs;
  state.counters["mainThreadMsPerFrame"] = (MainThreadCpuSeconds() - mainStart) * 1000 / frames;
  state.counters["fps"] = frames / seconds;
  state.counters["drawCalls"] = drawCalls / frames;
  state.counters["triangles"] = triangles / frames;
  state.counters["allocsPerFrame"] = static_cast<double>(renderAllocations) / frames;
  FrameLoop::Reset();
  SceneManager::UnloadAll();
  Report(name, frames / seconds, drawCalls / frames, triangles / frames, cpuMs);
}

// A vertex array of `verts` (a position, then a normal when a vertex has six floats) and the
// 32-bit `indices` into them.
GLuint UploadTriangles(const std::vector<float>& verts, const std::vector<uint32_t>& indices,
                       int floatsPerVertex) {
  GLuint vao, vbo, ibo;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * 4), verts.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = floatsPerVertex * 4;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  if (floatsPerVertex == 6) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  }
  return vao;
}

// The floor's frame as drawn so far, top row first, as a PNG.
void WriteFloorShot(const char* path, int w, int h) {
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4), top(rows.size());
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(&rows[static_cast<size_t>(h - 1 - y) * stride], stride, &top[y * stride]);
  const std::string error = platform::WritePng(path, top.data(), w, h);
  if (!error.empty()) std::fprintf(stderr, "%s not written: %s\n", path, error.c_str());
}

// One buffer of every triangle of the scene, in world space, drawn with a plain lit colour, then
// the sky's and the HUD's triangles with the same shader.
void RunBare(benchmark::State& state) {
  Context c = OpenWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!c.ok) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  Scene& scene = LoadShowcase();
  std::vector<float> verts;
  std::vector<uint32_t> indices;
  for (const MeshRenderer* r : scene.System<RenderWorld>().renderers()) {
    const Mesh& m = *r->mesh();
    const Mat4 model = r->transform().localToWorldMatrix();
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const uint32_t base = static_cast<uint32_t>(verts.size() / 6);
    for (const MeshVertex& v : m.vertices) {
      const Vec3 p = Vec3(model * Vec4(v.position, 1));
      const Vec3 n = glm::normalize(normal * v.normal);
      verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    for (uint16_t i : m.indices) indices.push_back(base + i);
  }
  const char* vs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
out vec3 vNormal;
void main() { vNormal = aNormal; gl_Position = uViewProjection * vec4(aPosition, 1.0); })";
  const char* fs = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
out vec4 oColor;
void main() { oColor = vec4(vec3(0.3 + 0.6 * max(dot(normalize(vNormal), vec3(0.4, 0.8, -0.4)), 0.0)), 1.0); })";
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint prog = glCreateProgram();
  glAttachShader(prog, compile(GL_VERTEX_SHADER, vs));
  glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(prog);
  const GLuint vao = UploadTriangles(verts, indices, 6);
  const GLint vp = glGetUniformLocation(prog, "uViewProjection");
  const Camera* cam = scene.System<RenderWorld>().ActiveCamera();
  const int w = c.window->drawableWidth(), h = c.window->drawableHeight();

  // The game's plan of every view of the drive gives two things. The sun's shadow pass: what
  // the game draws into its map over the drive (every caster it plans in any frame, merged into
  // one buffer; those outside a frame's box are clipped before they cost a pixel), into a depth
  // map of the same size. And the sky's triangles: the grid cells the plan keeps in each view,
  // drawn with the same plain shader behind the scene (the grid is in clip space, on the far
  // plane).
  FramePlan plan;
  std::vector<DrawItem> casters;
  std::vector<float> flatVerts;
  for (int y = 0; y <= SkyGrid::kRows; ++y)
    for (int x = 0; x <= SkyGrid::kColumns; ++x) {
      const Vec2 p = SkyGrid::Point(x, y);
      flatVerts.insert(flatVerts.end(), {p.x, p.y, 1.0f, 0, 1, 0});
    }
  std::vector<uint32_t> flatIndices;
  std::vector<std::pair<uint32_t, uint32_t>> skyOfView;  // first index and count, per view
  for (int64_t f = 0; f < kDriveFrames; ++f) {
    DriveCamera(scene, f);
    plan.Build(&scene.System<RenderWorld>(), static_cast<float>(w) / h);
    skyOfView.emplace_back(static_cast<uint32_t>(flatIndices.size()), 0);
    for (int i = 0; i < plan.skyRunCount; ++i)
      for (int cell = plan.skyRuns[i].firstCell;
           cell < plan.skyRuns[i].firstCell + plan.skyRuns[i].cellCount; ++cell) {
        const uint32_t a = static_cast<uint32_t>(
            cell / SkyGrid::kColumns * (SkyGrid::kColumns + 1) + cell % SkyGrid::kColumns);
        const uint32_t b = a + SkyGrid::kColumns + 1;
        flatIndices.insert(flatIndices.end(), {a, a + 1, b, b, a + 1, b + 1});
      }
    skyOfView.back().second = static_cast<uint32_t>(flatIndices.size()) - skyOfView.back().first;
    for (const DrawItem& item : plan.shadowCasters) {
      bool seen = false;
      for (const DrawItem& k : casters)
        seen = seen || (k.mesh == item.mesh && k.submesh == item.submesh &&
                        k.rendererSequence == item.rendererSequence);
      if (!seen) casters.push_back(item);
    }
  }
  std::vector<float> casterVerts;
  std::vector<uint32_t> casterIndices;
  for (const DrawItem& item : casters) {
    const uint32_t base = static_cast<uint32_t>(casterVerts.size() / 3);
    for (const MeshVertex& v : item.mesh->vertices) {
      const Vec3 p = Vec3(item.model * Vec4(v.position, 1));
      casterVerts.insert(casterVerts.end(), {p.x, p.y, p.z});
    }
    const Submesh& sub = item.mesh->submeshes[item.submesh];
    for (uint32_t i = 0; i < sub.indexCount; ++i)
      casterIndices.push_back(base + item.mesh->indices[sub.firstIndex + i]);
  }
  const char* depthVs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * vec4(aPosition, 1.0); })";
  const char* depthFs = R"(#version 300 es
void main() {})";
  GLuint depthProg = glCreateProgram();
  glAttachShader(depthProg, compile(GL_VERTEX_SHADER, depthVs));
  glAttachShader(depthProg, compile(GL_FRAGMENT_SHADER, depthFs));
  glLinkProgram(depthProg);
  const GLint depthVp = glGetUniformLocation(depthProg, "uViewProjection");
  const GLuint casterVao = UploadTriangles(casterVerts, casterIndices, 3);
  constexpr int kMap = FramePlan::kShadowMapSize;
  GLuint depthTexture, depthFbo;
  glGenTextures(1, &depthTexture);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMap, kMap, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &depthFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, depthFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The HUD's quads, as the game's UI batch lays them out in window pixels, drawn flat too.
  FillHud(UiDrawList::Frame());
  UiBatch hud;
  hud.Build(UiDrawList::Frame(), w, h);
  const uint32_t hudFirstIndex = static_cast<uint32_t>(flatIndices.size());
  for (size_t q = 0; q < hud.quadCount(); ++q) {
    const uint32_t b = static_cast<uint32_t>(flatVerts.size() / 6);
    for (int k = 0; k < 4; ++k) {
      const Vec2 p = hud.vertices[q * 4 + static_cast<size_t>(k)].position;
      flatVerts.insert(flatVerts.end(), {p.x / static_cast<float>(w) * 2 - 1,
                                         1 - p.y / static_cast<float>(h) * 2, 0.0f, 0, 0, 1});
    }
    flatIndices.insert(flatIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  const GLsizei hudIndexCount = static_cast<GLsizei>(flatIndices.size() - hudFirstIndex);
  const GLuint flatVao = UploadTriangles(flatVerts, flatIndices, 6);
  const Mat4 identity(1.0f);
  glBindVertexArray(vao);
  const Vec3 towardsSun = scene.System<RenderWorld>().environment().TowardsSun();
  const float shadowDistance = scene.System<RenderWorld>().environment().shadowDistance;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  // PL_RENDER_BENCH_FLOOR=scene draws the scene's triangles alone, without the sky and the
  // HUD: the floor of the figures before 2026-12-26 in bench/README.md.
  const char* floorKind = std::getenv("PL_RENDER_BENCH_FLOOR");
  const bool sceneOnly = floorKind && std::string(floorKind) == "scene";
  // PL_RENDER_BENCH_FLOOR_SHOT=out.png writes the floor's first frame: what it draws.
  const char* shotPath = std::getenv("PL_RENDER_BENCH_FLOOR_SHOT");
  int64_t frame = 0;
  const double cpuStart = ProcessCpuSeconds(), mainStart = MainThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    c.window->PumpEvents();
    DriveCamera(scene, DriveView(frame++));
    const Mat4 m = cam->ProjectionMatrix(static_cast<float>(w) / h) * cam->ViewMatrix();
    if (!casterIndices.empty()) {
      const Transform& t = cam->transform();
      const ShadowCascade cascade = FitShadowCascade(
          ViewSlice(t.position(), t.rotation(), cam->fieldOfView, static_cast<float>(w) / h,
                    cam->nearClipPlane, std::min(shadowDistance, cam->farClipPlane)),
          towardsSun, 30, kMap);
      glBindFramebuffer(GL_FRAMEBUFFER, depthFbo);
      glViewport(0, 0, kMap, kMap);
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_CULL_FACE);
      glUseProgram(depthProg);
      glUniformMatrix4fv(depthVp, 1, GL_FALSE, &cascade.viewProjection[0][0]);
      glBindVertexArray(casterVao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(casterIndices.size()), GL_UNSIGNED_INT,
                     nullptr);
      glBindVertexArray(vao);
      glEnable(GL_CULL_FACE);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    glClearColor(0.74f, 0.84f, 0.93f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(prog);
    glUniformMatrix4fv(vp, 1, GL_FALSE, &m[0][0]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    // The sky behind the scene, then the HUD over everything; both already in clip space.
    if (!sceneOnly) {
      glUniformMatrix4fv(vp, 1, GL_FALSE, &identity[0][0]);
      glBindVertexArray(flatVao);
      glDisable(GL_CULL_FACE);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      const auto [skyFirst, skyCount] =
          skyOfView[static_cast<size_t>(DriveView(frame - 1) % kDriveFrames)];
      if (skyCount > 0)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(skyFirst) * 4));
      glDisable(GL_DEPTH_TEST);
      glDrawElements(GL_TRIANGLES, hudIndexCount, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(hudFirstIndex) * 4));
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      glDepthFunc(GL_LESS);
      glEnable(GL_CULL_FACE);
      glBindVertexArray(vao);
    }
    if (frame == 1 && shotPath) WriteFloorShot(shotPath, w, h);
    c.window->SwapBuffers();
    glFinish();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double fps = static_cast<double>(state.iterations()) / seconds;
  const double cpuMs =
      (ProcessCpuSeconds() - cpuStart) * 1000 / static_cast<double>(state.iterations());
  state.counters["cpuMsPerFrame"] = cpuMs;
  state.counters["mainThreadMsPerFrame"] =
      (MainThreadCpuSeconds() - mainStart) * 1000 / static_cast<double>(state.iterations());
  state.counters["fps"] = fps;
  state.counters["drawCalls"] = 1;
  state.counters["triangles"] = static_cast<double>(indices.size() / 3);
  const char* config = std::getenv("PL_RENDER_BENCH_CONFIG");
  Report(config && std::string(config) == "trafficBare" ? "trafficBare" : "bare", fps, 1,
         static_cast<double>(indices.size() / 3), cpuMs);
  SceneManager::UnloadAll();
}

int TakeShot(const char* path) {
  Context c = OpenWindow(1280, 720);
  if (!c.ok) return 1;
  GlesRenderer renderer;
  renderer.SetDrawableSize(c.window->drawableWidth(), c.window->drawableHeight());
  Scene& scene = LoadShowcase();
  FillHud(UiDrawList::Frame());
  // PL_SHOT_CAMERA="x y z pitch yaw" looks from elsewhere.
  if (const char* at = std::getenv("PL_SHOT_CAMERA")) {
    float x, y, z, pitch, yaw;
    if (std::sscanf(at, "%f %f %f %f %f", &x, &y, &z, &pitch, &yaw) == 5) {
      SceneObject* cam = scene.FindPath("Follow Camera");
      if (!cam) cam = scene.FindPath("Camera Rig/Follow Camera");
      cam->transform().SetLocalPosition({x, y, z});
      cam->transform().SetLocalEulerAngles({pitch, yaw, 0});
    }
  }
  renderer.Render(&scene, UiDrawList::Frame());
  const bool ok = renderer.SaveScreenshot(path);
  std::printf("draw calls %d, shadows %d, triangles %d, culled %d\n", renderer.stats().drawCalls,
              renderer.stats().shadowDraws, renderer.stats().triangles, renderer.stats().culled);
  SceneManager::UnloadAll();
  return ok ? 0 : 1;
}

struct Config {
  const char* name;
  const char* threads;
  const char* scene;  // PL_RENDER_BENCH_SCENE, or nullptr for the showcase
};

int RunChildren(int argc, char** argv) {
  char result[] = "/tmp/parkline_render_bench_XXXXXX";
  const int fd = mkstemp(result);
  if (fd < 0) return 1;
  close(fd);
  const Config configs[] = {{"game", "2", nullptr},          {"bare", "2", nullptr},
                            {"game640", "4", nullptr},       {"traffic", "2", "traffic"},
                            {"trafficBare", "2", "traffic"}, {"traffic640", "4", "traffic"}};
  // Rounds alternate the runs. Other work on the machine only ever slows a run down, so the
  // best round is the closest to the renderer's own cost; the medians say what is typical.
  const char* roundsText = std::getenv("PL_RENDER_BENCH_ROUNDS");
  const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 3);
  for (int round = 0; round < rounds; ++round) {
    for (const Config& cfg : configs) {
      const pid_t pid = fork();
      if (pid == 0) {
        setenv("PL_RENDER_BENCH_CONFIG", cfg.name, 1);
        if (cfg.scene) setenv("PL_RENDER_BENCH_SCENE", cfg.scene, 1);
        setenv("PL_RENDER_BENCH_RESULT", result, 1);
        setenv("LP_NUM_THREADS", cfg.threads, 1);
        execv("/proc/self/exe", argv);
        _exit(127);
      }
      int status = 0;
      waitpid(pid, &status, 0);
    }
  }
  (void)argc;
  std::ifstream in(result);
  std::string name;
  double fps = 0, calls = 0, tris = 0, cpu = 0;
  // One record per run in round order: game, bare, game640.
  std::vector<Result> game, bare, small, traffic, trafficBare, traffic640;
  while (in >> name >> fps >> calls >> tris >> cpu) {
    const Result r{name, fps, calls, tris, cpu};
    if (name == "game") game.push_back(r);
    if (name == "bare") bare.push_back(r);
    if (name == "game640") small.push_back(r);
    if (name == "traffic") traffic.push_back(r);
    if (name == "trafficBare") trafficBare.push_back(r);
    if (name == "traffic640") traffic640.push_back(r);
  }
  std::remove(result);
  if (game.empty() || bare.empty()) {
    std::printf("render benchmark incomplete (no GL context?)\n");
    return 1;
  }
  auto best = [](const std::vector<Result>& v) {
    return *std::max_element(v.begin(), v.end(),
                             [](const Result& a, const Result& b) { return a.fps < b.fps; });
  };
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
  };
  // A round's game and bare runs follow each other, so they share the machine's load: the
  // ratio within a round is steadier than a ratio of two separate bests.
  std::vector<double> ratios, cpuRatios, gameFps, bareFps, smallFps, drawCalls;
  for (size_t i = 0; i < std::min(game.size(), bare.size()); ++i) {
    ratios.push_back(bare[i].fps / game[i].fps);
    if (bare[i].cpuMs > 0) cpuRatios.push_back(game[i].cpuMs / bare[i].cpuMs);
  }
  for (const Result& r : game) {
    gameFps.push_back(r.fps);
    drawCalls.push_back(r.drawCalls);
  }
  for (const Result& r : bare) bareFps.push_back(r.fps);
  for (const Result& r : small) smallFps.push_back(r.fps);
  const Result g = best(game), b = best(bare);
  std::printf(
      "\nsummary of %d rounds: game scene %.0f triangles drawn per frame (of %.0f), %.1f draw "
      "calls per frame (median)\n"
      "  1280x720, 2 threads, best round: game %.1f fps, bare %.1f fps, bare/game %.2f\n"
      "  1280x720, 2 threads, median: game %.1f fps, bare %.1f fps, bare/game %.2f (goal <= "
      "1.3), CPU time game/bare %.2f\n"
      "  640x360, 4 threads: game %.1f fps best, %.1f median (goal >= 60)\n",
      rounds, g.triangles, b.triangles, median(drawCalls), g.fps, b.fps, b.fps / g.fps,
      median(gameFps), median(bareFps), median(ratios), median(cpuRatios),
      small.empty() ? 0.0 : best(small).fps, median(smallFps));
  if (!traffic.empty() && !trafficBare.empty()) {
    std::vector<double> tRatios, tCpu, tCalls, tSmall;
    for (size_t i = 0; i < std::min(traffic.size(), trafficBare.size()); ++i) {
      tRatios.push_back(trafficBare[i].fps / traffic[i].fps);
      if (trafficBare[i].cpuMs > 0) tCpu.push_back(traffic[i].cpuMs / trafficBare[i].cpuMs);
      tCalls.push_back(traffic[i].drawCalls);
    }
    for (const Result& r : traffic640) tSmall.push_back(r.fps);
    const Result tg = best(traffic), tb = best(trafficBare);
    std::printf(
        "practice ground with 48 traffic cars: %.0f triangles drawn per frame, %.1f draw calls "
        "(median)\n"
        "  1280x720, 2 threads, best round: game %.1f fps, bare %.1f fps, bare/game %.2f; "
        "median bare/game %.2f (goal <= 1.3), CPU time game/bare %.2f\n"
        "  640x360, 4 threads: game %.1f fps best, %.1f median (goal >= 60)\n",
        tg.triangles, median(tCalls), tg.fps, tb.fps, tb.fps / tg.fps, median(tRatios),
        median(tCpu), traffic640.empty() ? 0.0 : best(traffic640).fps, median(tSmall));
  }
  return 0;
}

}  // namespace
}  // namespace pl

int main(int argc, char** argv) {
  pl::Log::SetConsole(std::getenv("PL_RENDER_BENCH_LOG") != nullptr);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--shot") == 0) return pl::TakeShot(argv[i + 1]);
  const char* config = std::getenv("PL_RENDER_BENCH_CONFIG");
  if (!config) return pl::RunChildren(argc, argv);
  const std::string c = config;
  if (c == "game" || c == "traffic")
    benchmark::RegisterBenchmark("Render/game", pl::RunGame, c == "game" ? "game" : "traffic")
        ->Args({1280, 720})
        ->Iterations(pl::DriveFrames())
        ->UseRealTime();
  else if (c == "bare" || c == "trafficBare")
    benchmark::RegisterBenchmark("Render/bare", pl::RunBare)
        ->Args({1280, 720})
        ->Iterations(pl::DriveFrames())
        ->UseRealTime();
  else
    benchmark::RegisterBenchmark("Render/game640", pl::RunGame,
                                 c == "game640" ? "game640" : "traffic640")
        ->Args({640, 360})
        ->Iterations(pl::DriveFrames())
        ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pl::WriteLastResult();
  return 0;
}
