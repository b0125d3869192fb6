// Writes an endless supply of lessons: from a seed, a vehicle class and a difficulty (1 to 5) a
// course in the course format (docs/content.md, docs/generator.md), ready for CourseBuilder.
// The same request gives the same file, byte for byte, on every machine: the random source is
// our own integer generator and every layout decision is made on a grid of half metres, so no
// floating-point rounding can take a different branch. Called by the endless and daily lessons
// (EndlessLessons), `parkline --generate` and the tests; it never reads the content folder.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/DataValue.h"

namespace pl {

struct CourseRequest {
  uint32_t seed = 0;
  int vehicle = 0;     // garage vehicle index: 0 car, 1 forklift, 2 bus, 3 lorry
  int difficulty = 1;  // 1 to 5
};

// Rules switched on below the difficulty that brings them (stop signs from 4, traffic and
// lights at 5):
// tests and designers' experiments.
struct CourseExtras {
  bool stopSigns = false;
  bool traffic = false;
  bool lights = false;
};

class CourseGenerator {
 public:
  CourseGenerator() = delete;

  static constexpr int kMinDifficulty = 1;
  static constexpr int kMaxDifficulty = 5;
  static constexpr int kVehicleClasses = 4;

  // The course; throws std::invalid_argument for a vehicle or difficulty out of range.
  static DataValue Generate(const CourseRequest& request, const CourseExtras& extras = {});
  // The course as a file in the content style (what `parkline --generate` writes).
  static std::string Text(const CourseRequest& request, const CourseExtras& extras = {});
};

// The seeded integer generator behind the layouts (SplitMix64): tiny, fast and exactly the
// same sequence everywhere.
class CourseRandom {
 public:
  explicit CourseRandom(uint64_t seed) : _state(seed) {}
  uint64_t Next();
  // A whole number in [lo, hi].
  int Range(int lo, int hi);
  // True `percent` times in a hundred.
  bool Chance(int percent) { return Range(0, 99) < percent; }

 private:
  uint64_t _state;
};

}  // namespace pl
