/*
 * Each call runs a snippet of JavaScript against the page's Module object; a hook the page left
 * undefined is skipped, and an undefined parklineUnpaced reads as false.
 */
#include "engine/platform/WebPage.h"

#include <emscripten.h>

namespace pl::platform {

void WebPage::SaveData() {
  EM_ASM({
    if (Module.parklineSaveData) Module.parklineSaveData();
  });
}

bool WebPage::Unpaced() {
  return EM_ASM_INT({ return Module.parklineUnpaced ? 1 : 0; }) != 0;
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
