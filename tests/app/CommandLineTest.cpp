// Runs the real parkline binary and checks its exit codes and trace.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/SqlitePreferencesStore.h"

namespace {

struct RunResult {
  int code;
  std::string output;
};

RunResult Parkline(const std::string& args) {
  std::string cmd = std::string(PARKLINE_BINARY) + " " + args + " 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kScenes = std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/";

TEST(CommandLine, ExitCodes) {
  struct Case {
    std::string args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"--headless --scene " + kScenes + "Empty.json --frames 10", 0, ""},
      {"--headless --bogus", 2, "--bogus"},
      {"--headless --frames -3", 2, "--frames"},
      {"--headless --mode arcade", 2, "--mode"},
      {"--headless --ads maybe", 2, "--ads"},
      {"--headless --scene " + kScenes + "Empty.json --frames 10 --until LevelSetup", 4, ""},
      {"--headless --scene " + kScenes + "Broken.json --frames 1", 3,
       "Levels/Level 3/StartPosition: unknown component \"MeshRendrer\""},
      {"--headless --scene NoSuchScene --frames 1", 3, "unknown scene \"NoSuchScene\""},
      {"--headless --seconds nan", 2, "--seconds: expects a finite number, got \"nan\""},
      {"--headless --seconds inf", 2, "--seconds"},
      {"--headless --seconds 1e999", 2, "--seconds"},
  };
  for (const Case& c : cases) {
    RunResult r = Parkline(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(CommandLine, HeadlessRunWritesATraceOfJsonLines) {
  std::string trace =
      ::testing::TempDir() + "/parkline-cli-trace-" + std::to_string(::getpid()) + ".jsonl";
  std::filesystem::remove(trace);
  RunResult r =
      Parkline("--headless --scene " + kScenes + "Empty.json --frames 600 --trace " + trace);
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(trace);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.front(), '{');
    EXPECT_NE(line.find("\"frame\":"), std::string::npos);
    EXPECT_NE(line.find("\"time\":"), std::string::npos);
    EXPECT_NE(line.find("\"kind\":"), std::string::npos);
    all += line + "\n";
    lines++;
  }
  EXPECT_GE(lines, 1);
  EXPECT_NE(all.find("\"kind\":\"scene\",\"name\":\"Empty\""), std::string::npos) << all;
}

TEST(CommandLine, SecondsCapGameTime) {
  std::string trace =
      ::testing::TempDir() + "/parkline-cli-seconds-" + std::to_string(::getpid()) + ".jsonl";
  RunResult r = Parkline("--headless --scene " + kScenes +
                         "Empty.json --seconds 2 --until Never --trace " + trace);
  EXPECT_EQ(r.code, 4) << r.output;
}

}  // namespace

namespace {

TEST(CommandLine, LevelAndVehicleAreStoredBeforeTheFirstScene) {
  const std::string dir =
      ::testing::TempDir() + "/parkline-cli-select-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  RunResult r =
      Parkline("--headless --scene " + kScenes +
               "Empty.json --frames 2 --mode free --level 2 --vehicle 3 --data-dir " + dir);
  ASSERT_EQ(r.code, 0) << r.output;
  auto store = pl::SqlitePreferencesStore::Open(dir);
  EXPECT_EQ(store->GetInt("selected_level", -1), 2);
  EXPECT_EQ(store->GetInt("selected_vehicle", -1), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
