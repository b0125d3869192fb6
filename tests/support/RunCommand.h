// Runs a shell command line, for the tests that drive the parkline binary from outside (the
// command line, the content tools, scripted and end-to-end drives): its exit code and all
// it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pl::test {

struct RunResult {
  int code = -1;  // -1: it could not start, or did not exit on its own
  std::string output;
};

inline RunResult RunCommand(const std::string& command) {
  RunResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The test scenes' folder, ending in '/'.
inline const std::string kTestScenes = std::string(PARKLINE_SOURCE_DIR) + "/tests/scenes/";

}  // namespace pl::test
