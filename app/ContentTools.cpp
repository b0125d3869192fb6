/*
 * Finds the game's content folder and does the command-line jobs that run instead of the game.
 * Program::Start calls FindContent first and hands the folder to ValidateContent or FormatContent,
 * while GenerateCourse and ProveCourse work from the whole Options. What a job returns becomes the
 * exit code: 0 for success, 2 for an option or output file that cannot be used, 3 for content
 * problems and 5 for a course not proven.
 */
#include "app/ContentTools.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/net/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataFile.h"
#include "game/courses/ContentValidator.h"
#include "game/courses/CourseGenerator.h"
#include "game/courses/CourseProver.h"

namespace pl::app {
namespace {

namespace fs = std::filesystem;

bool HasContent(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p / "scenes", ec);
}

}  // namespace

std::string FindContent(const Options& o, std::string& why) {
  if (!o.contentDir.empty()) {
    // A folder named by the user is final: without scenes/ the search fails here and does not go
    // on to the other places.
    if (HasContent(o.contentDir)) return o.contentDir;
    why = o.contentDir + " has no scenes/ folder";
    return {};
  }
  std::error_code ec;
  const fs::path exe = fs::weakly_canonical(fs::read_symlink("/proc/self/exe", ec), ec);
  // Two steps up from the program, so /usr/bin/parkline looks in /usr/share/parkline.
  const fs::path installed = exe.parent_path().parent_path() / "share" / "parkline";
  if (HasContent(installed)) return installed.string();
  // Run from the build folder: the source tree it was built from.
  const fs::path build = fs::weakly_canonical(PARKLINE_BUILD_DIR, ec);
  const std::string exeText = exe.string(), buildText = build.string();
  // The added slash keeps the match to whole folder names: with the build folder /src/build, a
  // program at /src/build2/parkline does not count as inside it.
  if (!buildText.empty() && exeText.rfind(buildText + "/", 0) == 0 &&
      HasContent(fs::path(PARKLINE_SOURCE_DIR) / "content"))
    return (fs::path(PARKLINE_SOURCE_DIR) / "content").string();
  why = "no content in " + installed.string() + " (give --content DIR)";
  return {};
}

int ValidateContent(const std::string& root) {
  const std::vector<std::string> problems = ContentValidator::Run(root);
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  return problems.empty() ? 0 : 3;
}

int FormatContent(const std::string& root, bool check) {
  int off = 0;
  for (const char* kind : {"scenes", "templates", "courses"}) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(root) / kind, ec)) {
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory order is unspecified; sorting gives the messages the same order on every run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string formatted;
      try {
        formatted = DataFile::Format(DataFile::Parse(text.str(), f.string()));
      } catch (const ContentError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // A file that does not parse counts in both modes, so --format can return 3 too. It is
        // left as it was and the loop goes on to the next.
        off++;
        continue;
      }
      // Compared byte for byte, which is why files are opened in binary; one already in style is
      // not written again.
      if (formatted == text.str()) continue;
      if (check) {
        std::fprintf(stderr, "%s: not in the content style (run parkline --format)\n",
                     f.string().c_str());
        off++;
      } else {
        std::ofstream out(f, std::ios::binary | std::ios::trunc);
        out << formatted;
      }
    }
  }
  return off == 0 ? 0 : 3;
}

int GenerateCourse(const Options& o) {
  CourseRequest request;
  // The caller must have checked that generate is set. ParseOptions limits it to 0 to 4294967295,
  // so the cast loses nothing.
  request.seed = static_cast<uint32_t>(*o.generate);
  request.vehicle = o.vehicle.value_or(0);
  request.difficulty = o.difficulty.value_or(CourseGenerator::kMinDifficulty);
  std::string text;
  try {
    text = CourseGenerator::Text(request);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "--generate %u: %s\n", request.seed, e.what());
    return 2;
  }
  if (o.out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::ofstream file(o.out, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffered text, so a write that fails only then, as on a full disk, still
  // shows in the test below.
  file.close();
  if (!file) {
    std::fprintf(stderr, "--out %s: cannot write the file\n", o.out.c_str());
    return 2;
  }
  return 0;
}

int ProveCourse(const Options& o) {
  DataValue course;
  try {
    course = DataFile::Read(o.prove);
  } catch (const ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  // Program::Start calls this before its own headless set-up, so both switches are set here, ahead
  // of the proof.
  Application::SetHeadless(true);
  AudioDevice::SetHeadless(true);
  // With --autopilot the autopilot's decisions are shown, as in a driven run.
  if (o.autopilot) Log::SetLevel(LogLevel::Debug);
  if (!o.traceFile.empty() && !Trace::OpenFile(o.traceFile)) return 2;
  const ProofResult r = CourseProver::Prove(course, o.vehicle.value_or(0), o.prove);
  for (const std::string& p : r.problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (r.proven) {
    std::printf(
        "%s: proven: %d stars, parked after %.1f s of a %.0f s target; proof took %.3f s (%.3f s "
        "building the scene; %.3f s of processor time)\n",
        o.prove.c_str(), r.stars, r.driveSeconds, r.targetSeconds, r.wallSeconds, r.loadSeconds,
        r.cpuSeconds);
    return 0;
  }
  std::printf("%s: not proven: %s (%d stars, %.1f s of a %.0f s target; proof took %.3f s)\n",
              o.prove.c_str(), r.why.c_str(), r.stars, r.driveSeconds, r.targetSeconds,
              r.wallSeconds);
  Trace::Close();
  return 5;
}

}  // namespace pl::app
