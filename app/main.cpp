// parkline: the game's executable. Parses the command line, sets up the process-wide
// services, loads the first scene and runs the frame loop, windowed or headless.
#include <cstdio>
#include <exception>

#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
  pl::app::Options options;
  if (auto code = pl::app::ParseOptions(argc, argv, options)) return *code;
  try {
    return pl::app::Program(options).Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "parkline: %s\n", e.what());
    return 3;
  }
}
