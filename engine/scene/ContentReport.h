// Counts the content errors met while the game runs (a bad file, a level without its start, a
// bad time text), wherever they are caught and logged: a failed scene load, a component's
// callback. A headless run ends with exit code 3 once one has been counted, so CI and the
// end-to-end tests never pass over broken content.
#pragma once

namespace pl {

class ContentReport {
 public:
  ContentReport() = delete;

  static void Count();
  static int errors();
  static void Reset();
};

}  // namespace pl
