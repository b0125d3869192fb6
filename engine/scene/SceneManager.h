// Which scene runs. A load asked for during a frame happens at the end of that frame; the old
// scene is disabled and destroyed whole, static state is untouched. Scenes and templates are
// JSON files found on the content search path (content/ of the project by default).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace pl {

class SceneManager {
 public:
  // Loads at the end of the current frame (the last request wins).
  static void LoadScene(std::string name);
  // Loads at once: the start of the program and tests.
  static Scene& LoadSceneNow(std::string_view name);
  // A scene from JSON text; `file` is the name used in error messages.
  static Scene& LoadSceneFromJson(std::string_view name, std::string_view jsonText,
                                  std::string_view file = "<inline>");
  static Scene* ActiveScene();
  static std::string ActiveSceneName();
  static bool HasPendingLoad();
  // Runs a pending load, if any (the frame loop's last phase).
  static void ApplyPendingLoad();
  static void UnloadAll();

  // Content folders, searched in order for scenes/NAME.json and templates/NAME.json. The
  // program sets the one beside it; unset, the source tree's content/ (tests). Never the
  // current folder by itself: a stray "content" there must not replace the game's scenes.
  static void SetContentRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& ContentRoots();
  static std::string FindContentFile(std::string_view kind, std::string_view name);

  // Called after every scene load (the app wires the renderer and the trace here).
  static void AddLoadListener(std::function<void(Scene&)> fn);
};

}  // namespace pl
