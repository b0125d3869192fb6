// What the fuzzers found, checked for the answer each input must get (the corpus replay only
// checks that nothing crashes or hangs).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/input/ScriptedInput.h"
#include "engine/net/PictureDecoder.h"
#include "engine/scene/SceneLoader.h"

namespace pl {
namespace {

std::string Finding(const std::string& name) {
  std::ifstream in(std::string(PARKLINE_SOURCE_DIR) + "/fuzz/corpus/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzFindings, APngWhoseChunkRunsPastTheEndIsRefusedAtOnce) {
  const std::string bytes = Finding("Picture/finding-png-chunk-past-the-end.png");
  ASSERT_FALSE(bytes.empty());
  const PictureDecoder::Result r = PictureDecoder::Decode(bytes, 512);
  EXPECT_FALSE(r.picture);
  EXPECT_NE(r.error.find("cut short"), std::string::npos) << r.error;
  // Cut anywhere, the same picture is refused too; whole, it decodes.
  const std::string good = Finding("Picture/red.png");
  for (size_t size = 9; size < good.size(); size += 7) {
    EXPECT_FALSE(PictureDecoder::Decode(good.substr(0, size), 512).picture) << size;
  }
  EXPECT_TRUE(PictureDecoder::Decode(good, 512).picture);
}

TEST(FuzzFindings, ANumberTooLargeForAnyTypeIsAnErrorWithTheSource) {
  const std::string script = Finding("ScriptedInput/finding-number-out-of-range.json");
  try {
    ScriptedInput::FromText(script, "found.json");
    ADD_FAILURE() << "parsed";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("found.json: not valid JSON", 0), 0u) << e.what();
  }
  EXPECT_THROW(SceneLoader::ParseJson(R"({"objects": [{"n": 1e999}]})", "big.json"), ContentError);
}

}  // namespace
}  // namespace pl
