/*
 * Holds one process-wide tally in a function-local static that counting, reading and resetting
 * share.
 */
#include "engine/scene/ContentReport.h"

namespace pl {
namespace {

int& Errors() {
  static int errors = 0;
  return errors;
}

}  // namespace

void ContentReport::Count() {
  Errors()++;
}

int ContentReport::errors() {
  return Errors();
}

void ContentReport::Reset() {
  Errors() = 0;
}

}  // namespace pl
