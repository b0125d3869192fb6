// Fuzz target: the promotion server's settings text ("<->"-separated fields).
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "game/services/RemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl::Log::SetConsole(false);
  pl::RemoteSettings::ParseData(std::string_view(reinterpret_cast<const char*>(data), size));
  pl::RemoteSettings::ResetToDefaults();
  return 0;
}
