/*
 * Both calls forward to the current NativeBridge and turn a standard exception into a warning and
 * false, so callers need no try block for it.
 */
#include "game/services/NativeCall.h"

#include <exception>

#include "engine/ads/NativeBridge.h"
#include "engine/log/Log.h"

namespace pl {

bool NativeCall::Call(std::string_view name) {
  try {
    return NativeBridge::Current().Call(name);
  } catch (const std::exception& e) {
    Log::Warning("Native call {} failed: {}", name, e.what());
    return false;
  }
}

bool NativeCall::CallArg(std::string_view name, std::string_view arg) {
  try {
    return NativeBridge::Current().CallArg(name, arg);
  } catch (const std::exception& e) {
    Log::Warning("Native call {} failed: {}", name, e.what());
    return false;
  }
}

}  // namespace pl
