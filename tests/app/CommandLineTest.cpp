// Runs the real parkline binary and checks its exit codes and trace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/level/LessonList.h"
#include "support/RunCommand.h"

namespace {

using pl::test::RunResult;

// The arguments go into a shell command unquoted, so a path with a space in it would split in two.
// Stderr is merged into stdout, which lets the tests find a message whichever stream it was
// written to.
RunResult Parkline(const std::string& args) {
  // Windowed runs draw offscreen (EGL), so no display is needed.
  return pl::test::RunCommand("SDL_VIDEODRIVER=offscreen " + std::string(PARKLINE_BINARY) + " " +
                              args + " 2>&1");
}

// Runs the binary once per row and checks its exit code and a piece of its output. In these rows 2
// answers a rejected argument, 3 a scene that cannot be loaded, and 4 a run whose frames ran out
// before the --until event came.
TEST(CommandLine, ExitCodes) {
  struct Case {
    std::string args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"--headless --scene " + pl::test::kTestScenes + "Empty.json --frames 10", 0, ""},
      {"--version", 0, "(revision "},
      {"--headless --bogus", 2, "--bogus"},
      {"--headless --frames -3", 2, "--frames"},
      {"--headless --mode arcade", 2, "--mode"},
      {"--headless --ads maybe", 2, "--ads"},
      {"--headless --scene " + pl::test::kTestScenes + "Empty.json --frames 10 --until LevelSetup",
       4, ""},
      {"--headless --scene " + pl::test::kTestScenes + "Broken.json --frames 1", 3,
       "Levels/Level 3/StartPosition: unknown component \"MeshRendrer\""},
      {"--headless --scene NoSuchScene --frames 1", 3, "unknown scene \"NoSuchScene\""},
      {"--headless --seconds nan", 2, "--seconds: expects a finite number, got \"nan\""},
      {"--headless --seconds inf", 2, "--seconds"},
      {"--headless --seconds 1e999", 2, "--seconds"},
  };
  for (const Case& c : cases) {
    RunResult r = Parkline(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    // An empty says is found at position 0 of any output, so such a row checks the exit code
    // alone.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(CommandLine, HeadlessRunWritesATraceOfJsonLines) {
  std::string trace =
      ::testing::TempDir() + "/parkline-cli-trace-" + std::to_string(::getpid()) + ".jsonl";
  // A file left by an earlier process with the same id would otherwise be read as this run's
  // trace.
  std::filesystem::remove(trace);
  RunResult r = Parkline("--headless --scene " + pl::test::kTestScenes +
                         "Empty.json --frames 600 --trace " + trace);
  // ASSERT rather than EXPECT: after a failed run there is no point in reading the trace.
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(trace);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.front(), '{');
    EXPECT_NE(line.find("\"frame\":"), std::string::npos);
    EXPECT_NE(line.find("\"time\":"), std::string::npos);
    EXPECT_NE(line.find("\"kind\":"), std::string::npos);
    // getline strips the line end, so it is put back to keep the text readable when the last check
    // prints it.
    all += line + "\n";
    lines++;
  }
  // The checks in the loop pass without running when the file is empty or could not be opened, so
  // at least one line is required.
  EXPECT_GE(lines, 1);
  EXPECT_NE(all.find("\"kind\":\"scene\",\"name\":\"Empty\""), std::string::npos) << all;
}

// Two seconds of game time pass without the awaited event, and the run ends with 4, the same code
// as when --frames runs out first.
TEST(CommandLine, SecondsCapGameTime) {
  std::string trace =
      ::testing::TempDir() + "/parkline-cli-seconds-" + std::to_string(::getpid()) + ".jsonl";
  RunResult r = Parkline("--headless --scene " + pl::test::kTestScenes +
                         "Empty.json --seconds 2 --until Never --trace " + trace);
  EXPECT_EQ(r.code, 4) << r.output;
}

}  // namespace

namespace {

TEST(CommandLine, LevelAndVehicleAreStoredBeforeTheFirstScene) {
  const std::string dir =
      ::testing::TempDir() + "/parkline-cli-select-" + std::to_string(::getpid());
  // Starts without a store, so the values read back can only come from this run.
  std::filesystem::remove_all(dir);
  RunResult r =
      Parkline("--headless --scene " + pl::test::kTestScenes +
               "Empty.json --frames 2 --mode free --level 2 --vehicle 3 --data-dir " + dir);
  ASSERT_EQ(r.code, 0) << r.output;
  // The store is opened only after the run has succeeded. The fallback of -1 differs from both
  // expected values, so a key that was never written fails the check.
  auto store = pl::SqlitePreferencesStore::Open(dir);
  EXPECT_EQ(store->GetInt("selected_level", -1), 2);
  EXPECT_EQ(store->GetInt("selected_vehicle", -1), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A lesson or vehicle the content does not have is refused with the count there is, instead of
// a run that never finishes.
TEST(CommandLine, LevelAndVehicleBeyondTheContentAreRefused) {
  // The limits come from the game's own counts, so the test follows the content as it grows.
  // Numbers start at zero: with 10 lessons, --level 10 is refused and --level 9 is the last one
  // accepted, and the same goes for vehicles.
  const int lessons = pl::LessonList::PlayableCount();
  const int vehicles = pl::LessonList::VehicleCount();
  const std::string run = "--headless --scene " + pl::test::kTestScenes + "Empty.json --frames 2 ";
  const struct {
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"--level " + std::to_string(lessons), 2,
       "there are " + std::to_string(lessons) + " lessons"},
      {"--vehicle " + std::to_string(vehicles), 2,
       "there are " + std::to_string(vehicles) + " vehicles"},
      {"--level " + std::to_string(lessons - 1) + " --vehicle " + std::to_string(vehicles - 1), 0,
       ""},
  };
  for (const auto& c : cases) {
    const std::string dir =
        ::testing::TempDir() + "/parkline-cli-range-" + std::to_string(::getpid());
    // The cases share one folder name, so it is cleared before and after each run to keep one
    // case's store from reaching the next.
    std::filesystem::remove_all(dir);
    RunResult r = Parkline(run + c.args + " --data-dir " + dir);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    std::filesystem::remove_all(dir);
  }
}

// Started straight in the garage on a store that never saw the start-up, the first lesson and
// the first vehicle are still unlocked.
TEST(CommandLine, AFreshStoreStartedInAnotherSceneGetsTheFirstRunSetUp) {
  const std::string dir =
      ::testing::TempDir() + "/parkline-cli-fresh-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  RunResult r = Parkline("--headless --scene Garage --frames 3 --data-dir " + dir);
  ASSERT_EQ(r.code, 0) << r.output;
  auto store = pl::SqlitePreferencesStore::Open(dir);
  // The fallback is 0, so reading 1 proves that the run itself wrote the unlock.
  EXPECT_EQ(store->GetInt("level_0_unlocked", 0), 1);
  EXPECT_EQ(store->GetInt("vehicle_0_unlocked", 0), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A run ended by the awaited event still writes the picture of its last frame (offscreen GL,
// no display needed).
TEST(CommandLine, ScreenshotWithUntilWritesTheLastFrame) {
  const std::string dir = ::testing::TempDir() + "/parkline-cli-shot-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  // The picture goes straight into this folder, so it is made before the run starts.
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/last.png";
  // There is no --headless here, because the screenshot needs a window to draw in. The autopilot
  // is there to move the car, and the run ends at the CarMoved event.
  RunResult r = Parkline("--scene Game --mode career --level 0 --autopilot --until CarMoved " +
                         std::string("--screenshot ") + png + " --data-dir " + dir);
  // Has to come before the exit code check, or a machine that cannot open a window would fail the
  // test instead of skipping it.
  if (r.output.find("No window") != std::string::npos)
    GTEST_SKIP() << "no GLES context here: " << r.output;
  ASSERT_EQ(r.code, 0) << r.output;
  ASSERT_TRUE(std::filesystem::is_regular_file(png)) << r.output;
  std::ifstream in(png, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A PNG file begins with the byte 0x89 followed by the letters PNG, so the comparison starts at
  // the second byte. The length is given because the array has no terminating zero.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 10000u) << "a drawn frame, not a blank one";
  std::filesystem::remove_all(dir);
}

}  // namespace
