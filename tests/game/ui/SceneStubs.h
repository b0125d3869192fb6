// The three scenes the game changes between, as tiny stand-ins written to a temporary content
// folder: each holds one object named after its scene ("Garage marker"), so a test reads which
// scene a change loaded; the game's content folder comes after them. Lives as long as the test
// that owns it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/SceneManager.h"

namespace pl::test {

class SceneStubs {
 public:
  SceneStubs() {
    _root = std::filesystem::temp_directory_path() /
            ("parkline-scene-stubs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_root / "scenes");
    for (const char* name : {"Garage", "Missions", "Game"}) {
      std::ofstream(_root / "scenes" / (std::string(name) + ".json"))
          << R"({"objects": [{"name": ")" << name << R"( marker"}]})";
    }
    // The game's own content stays reachable behind the stand-ins (the start-up scene).
    SceneManager::SetContentRoots({_root.string(), std::string(PARKLINE_SOURCE_DIR) + "/content"});
  }
  ~SceneStubs() {
    SceneManager::SetContentRoots({});
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }
  SceneStubs(const SceneStubs&) = delete;
  SceneStubs& operator=(const SceneStubs&) = delete;

  // Whether the running scene is the stand-in for `name`.
  static bool Showing(const std::string& name) {
    Scene* s = SceneManager::ActiveScene();
    return s && s->name() == name && s->FindPath(name + " marker") != nullptr;
  }

 private:
  std::filesystem::path _root;
};

}  // namespace pl::test
