/*
 * Refuses both ways of getting a picture by returning false; only the screenshot request also logs
 * an error.
 */
#include "engine/render/NullRenderer.h"

#include "engine/log/Log.h"

namespace pl {

bool NullRenderer::SaveScreenshot(const std::string& path) {
  Log::Error(
      "Screenshot {} not written: nothing is drawn without a window (run without "
      "--headless to take screenshots)",
      path);
  return false;
}

bool NullRenderer::ReadPixels(Image&) {
  return false;
}

}  // namespace pl
