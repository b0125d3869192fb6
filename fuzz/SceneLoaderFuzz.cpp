// Fuzz target: a scene file (with the shipped templates on the content path). Any text must
// load or be refused with a content error; a loaded scene runs a frame and unloads.
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    pl::Log::SetConsole(false);
    pl::SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/content"});
    return true;
  }();
  (void)once;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    pl::SceneManager::LoadSceneFromJson("Fuzz", text, "fuzz.json");
    pl::FrameLoop::RunFrame(1.0f / 60.0f);
  } catch (const pl::ContentError&) {
  }
  pl::SceneManager::UnloadAll();
  pl::FrameLoop::Reset();
  return 0;
}
