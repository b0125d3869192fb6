#include "engine/platform/WebPage.h"

#include <emscripten.h>

namespace pl::platform {

void WebPage::SaveData() {
  EM_ASM({
    if (Module.parklineSaveData) Module.parklineSaveData();
  });
}

void WebPage::ReportFirstFrame() {
  EM_ASM({
    if (Module.onFirstFrame) Module.onFirstFrame(performance.now());
  });
}

void WebPage::ReportExit(int code) {
  EM_ASM(
      {
        if (Module.onGameExit) Module.onGameExit($0);
      },
      code);
}

}  // namespace pl::platform
