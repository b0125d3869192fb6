// Fuzz target: a downloaded promotion picture (PNG or JPEG, capped in size).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)pl::PictureDecoder::ReadHeader(bytes, error);
  (void)pl::PictureDecoder::Decode(bytes, 512);
  return 0;
}
