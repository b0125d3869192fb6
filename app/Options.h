// The parkline command line, parsed and checked in one place. Exit code 2 for unknown options
// and bad values; the rest of the program reads this struct only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pl::app {

struct Options {
  bool headless = false;
  std::string scene;                // a scene name, or a path to a scene .json file
  std::optional<std::string> mode;  // "career" or "free"
  std::optional<int> level;
  std::optional<int> vehicle;
  bool autopilot = false;
  std::string inputFile;
  std::string traceFile;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string screenshot;
  std::string captureDir;  // every captureEvery-th drawn frame as a numbered PNG (animations)
  int captureEvery = 4;
  std::string dataDir;
  std::string promoUrl;
  std::string ads;  // finish, skip, fail, never
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string until;
  bool dev = false;

  // Content: where it is read from, and the tools that check and format it.
  std::string contentDir;    // --content DIR; else beside the program
  bool validate = false;     // --validate: list every content problem, exit 0 or 3
  bool format = false;       // --format: rewrite every content file in the one style
  bool formatCheck = false;  // --format-check: list the files out of style, exit 0 or 3

  // Generated lessons: write one, or prove a course file drivable.
  std::optional<std::int64_t> generate;  // --generate SEED
  std::optional<int> difficulty;         // --difficulty D, 1 to 5 (default 1)
  std::string out;                       // --out FILE (default: standard output)
  std::string prove;                     // --prove FILE

  // Replays and checks.
  std::string recordFile;  // every input received, written as a scripted-input file
  bool hash = false;       // print one hash of the run's end state
};

// Parses argv. On --help or an error it prints and returns the exit code to leave with (0 for
// help, 2 for errors); otherwise nullopt.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace pl::app
