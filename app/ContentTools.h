// The content side of the command line: where the game's content is found (beside the
// program, never the current folder unless asked), `--validate` and `--format`.
#pragma once

#include <string>

#include "app/Options.h"

namespace pl::app {

// The content folder: --content DIR; else <prefix>/share/parkline beside an installed
// program; else the source tree's content/ for a program run from its build folder. Empty
// when none is found (`why` says where it looked).
std::string FindContent(const Options& o, std::string& why);

// Prints one line per problem to stderr; 0 when there are none, else 3.
int ValidateContent(const std::string& root);
// Rewrites (or, checking, lists) the .json files of scenes/, templates/ and courses/ that are
// not in the one style; checking returns 3 when any is.
int FormatContent(const std::string& root, bool check);
// `--generate`: writes the course of the seed, vehicle and difficulty to `out` (or stdout).
int GenerateCourse(const Options& o);
// `--prove`: the validator and the autopilot on a course file; prints the result, 0 when
// proven, 5 when not, 3 for an unreadable file.
int ProveCourse(const Options& o);

}  // namespace pl::app
