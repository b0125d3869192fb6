/*
 * Declares the command-line options with CLI11, binds them to the fields of Options and checks
 * values one by one, before any content is read. Whatever depends on several options or on the
 * content is left to Program::Start, such as refusing --screenshot with --headless or a --level
 * past the last lesson.
 */
#include "app/Options.h"

#include <cstdint>

#include <CLI/CLI.hpp>
#include <cmath>
#include <string>

#include "Revision.h"

namespace pl::app {

// A field whose option is absent keeps its default. The std::optional fields then stay empty,
// which tells --level 0 apart from no --level.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"Parkline: a driving-school and parking game"};
  cli.set_version_flag("--version",
                       "Parkline " PARKLINE_VERSION " (revision " PARKLINE_REVISION ")");
  cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound device");
  cli.add_option("--scene", o.scene, "Start in this scene (a name, or a scene .json file)");
  // Program::Start maps "career" to 1 and anything else to 0, so it relies on this check to keep
  // other words out.
  cli.add_option("--mode", o.mode, "Game mode before the first scene loads")
      ->check(CLI::IsMember({"career", "free"}));
  cli.add_option("--level", o.level, "Selected level (zero-based)")->check(CLI::Range(0, 9999));
  cli.add_option("--vehicle", o.vehicle, "Selected vehicle (zero-based)")
      ->check(CLI::Range(0, 999));
  cli.add_flag("--autopilot", o.autopilot, "Drive the player's vehicle through the level");
  cli.add_option("--input", o.inputFile, "Scripted input (JSON)")->check(CLI::ExistingFile);
  cli.add_option("--trace", o.traceFile, "Write the run's trace as JSON lines");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::PositiveNumber);
  cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", o.screenshot, "Write the last frame as PNG");
  cli.add_option("--capture", o.captureDir, "Write drawn frames as numbered PNGs into DIR");
  // The lower bound of 1 matters: the render hook takes the frame number modulo this value.
  cli.add_option("--capture-every", o.captureEvery, "With --capture: every N-th frame")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--data-dir", o.dataDir, "Folder of the preferences store");
  cli.add_option("--promo-url", o.promoUrl, "Base address of the promotion server");
  cli.add_option("--ads", o.ads, "Fix the outcome of simulated adverts")
      ->check(CLI::IsMember({"finish", "skip", "fail", "never"}));
  cli.add_option("--width", o.width, "Window width")->check(CLI::Range(320, 7680));
  cli.add_option("--height", o.height, "Window height")->check(CLI::Range(240, 4320));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
  cli.add_option("--until", o.until,
                 "End with exit code 0 right after this event is first raised (or a scene of this "
                 "name has drawn its first frame)");
  cli.add_flag("--dev", o.dev, "Enable the development keys");
  cli.add_option("--content", o.contentDir, "Read scenes, templates and courses from this folder")
      ->check(CLI::ExistingDirectory);
  cli.add_flag("--validate", o.validate, "Check every content file; exit 3 listing the problems");
  cli.add_flag("--format", o.format, "Rewrite every content file in the one JSON style");
  // Given together with --format this one wins: files are listed and not rewritten.
  cli.add_flag("--format-check", o.formatCheck, "List content files out of style; exit 3 if any");
  // Reliability: numbers must be finite ("nan" or "inf" would run for ever).
  const CLI::Validator finite(
      [](std::string& text) {
        try {
          size_t used = 0;
          const double value = std::stod(text, &used);
          // std::stod stops at the first character it cannot use, so "5x" gives used = 1 against a
          // size of 2 and is refused. "1e999" is out of range, throws, and ends in the same
          // message.
          if (used == text.size() && std::isfinite(value)) return std::string();
        } catch (const std::exception&) {
        }
        return "expects a finite number, got \"" + text + "\"";
      },
      "FINITE");
  // This adds to the positive-number check and does not replace it. get_option throws for an
  // unknown name, so --seconds must be declared first.
  cli.get_option("--seconds")->check(finite);
  cli.add_option("--generate", o.generate, "Write the generated lesson of SEED (see --out)")
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{4294967295}));  // long is 32 bits in wasm
  cli.add_option("--difficulty", o.difficulty, "With --generate: difficulty 1 to 5")
      ->check(CLI::Range(1, 5));
  cli.add_option("--out", o.out, "With --generate: the course file to write");
  cli.add_option("--prove", o.prove, "Validate a course file and drive it with the autopilot")
      ->check(CLI::ExistingFile);
  cli.add_option("--record", o.recordFile, "Write every input received to FILE (replay: --input)");
  cli.add_flag("--hash", o.hash, "Print one hash of the scene and run state at the end");
  try {
    // CLI11 derives the help and version exceptions from ParseError, so they must be caught ahead
    // of it; for them cli.exit prints the text and returns 0.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for its message alone: CLI11's own error codes give way to the single code 2.
    cli.exit(e);
    return 2;
  }
  return std::nullopt;
}

}  // namespace pl::app
