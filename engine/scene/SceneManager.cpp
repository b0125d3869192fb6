/*
 * Keeps the running scene, the waiting load request, the content folders and the load listeners in
 * one state shared by the whole program. A deferred request waits by name until ApplyPendingLoad
 * looks up its file, parses it and swaps scenes through Replace; the immediate loads reach Replace
 * at once. A returned scene reference holds only until the next swap or UnloadAll.
 */
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <optional>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/ContentReport.h"
#include "engine/scene/SceneLoader.h"

namespace pl {
namespace {

struct ManagerState {
  std::unique_ptr<Scene> active;
  std::optional<std::string> pending;
  std::vector<std::string> roots;
  std::vector<std::function<void(Scene&)>> listeners;
};

ManagerState& Manager() {
  static ManagerState state;
  return state;
}

// Ownership moves inside the callback. Until then the local pointer holds the new scene, so an
// error thrown while building frees it and leaves s.active untouched. Moving the pointer doesn't
// move the Scene itself, so ref stays good afterwards.
Scene& Replace(std::string_view name, const Json& doc, const std::string& file) {
  ManagerState& s = Manager();
  auto scene = std::make_unique<Scene>(std::string(name));
  Scene& ref = *scene;
  // The new file is built and checked first; only then is the old scene disabled and destroyed
  // whole, and the new one wakes up as the active scene.
  SceneLoader::Load(ref, doc, file, [&] {
    if (s.active) s.active->Unload();
    s.active = std::move(scene);
  });
  Trace::Write("scene", {{"name", name}});
  for (auto& fn : s.listeners) fn(ref);
  return ref;
}

}  // namespace

void SceneManager::LoadScene(std::string name) {
  Manager().pending = std::move(name);
}

Scene& SceneManager::LoadSceneNow(std::string_view name) {
  std::string file = FindContentFile("scenes", name);
  if (file.empty())
    throw ContentError("unknown scene \"" + std::string(name) + "\" (no scenes/" +
                       std::string(name) + ".json on the content path)");
  Json doc = SceneLoader::ReadJsonFile(file);
  return Replace(name, doc, file);
}

Scene& SceneManager::LoadSceneFromJson(std::string_view name, std::string_view jsonText,
                                       std::string_view file) {
  std::string f(file);
  Json doc = SceneLoader::ParseJson(jsonText, f);
  return Replace(name, doc, f);
}

Scene* SceneManager::ActiveScene() {
  return Manager().active.get();
}

std::string SceneManager::ActiveSceneName() {
  return Manager().active ? Manager().active->name() : std::string();
}

bool SceneManager::HasPendingLoad() {
  return Manager().pending.has_value();
}

void SceneManager::ApplyPendingLoad() {
  ManagerState& s = Manager();
  if (!s.pending) return;
  std::string name = std::move(*s.pending);
  // Cleared before loading, so a LoadScene made while the new scene wakes stays as a fresh request
  // for the next call.
  s.pending.reset();
  try {
    LoadSceneNow(name);
  } catch (const std::exception& e) {
    if (dynamic_cast<const ContentError*>(&e)) ContentReport::Count();
    Log::Error("Loading scene \"{}\" failed: {}", name, e.what());
  }
}

void SceneManager::UnloadAll() {
  ManagerState& s = Manager();
  if (s.active) s.active->Unload();
  s.active.reset();
  s.pending.reset();
}

void SceneManager::SetContentRoots(std::vector<std::string> roots) {
  Manager().roots = std::move(roots);
}

const std::vector<std::string>& SceneManager::ContentRoots() {
  ManagerState& s = Manager();
  // An empty list means the default, so SetContentRoots({}) brings the source tree's folder back
  // on the next call.
  if (s.roots.empty()) {
    s.roots.push_back(std::string(PARKLINE_SOURCE_DIR) + "/content");
  }
  return s.roots;
}

// The first root that has the file wins: with roots A and B, "scenes" and "loop" give
// A/scenes/loop.json, and B is tried only if that is no regular file. An empty result means not
// found or a refused name.
std::string SceneManager::FindContentFile(std::string_view kind, std::string_view name) {
  // Names are plain file names below a content folder; nothing may climb out of it.
  if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return {};
  for (const std::string& root : ContentRoots()) {
    std::string path = root + "/" + std::string(kind) + "/" + std::string(name) + ".json";
    if (std::filesystem::is_regular_file(path)) return path;
  }
  return {};
}

void SceneManager::AddLoadListener(std::function<void(Scene&)> fn) {
  Manager().listeners.push_back(std::move(fn));
}

}  // namespace pl
