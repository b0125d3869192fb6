// The lessons that never run out: the daily lesson (its seed is the date, so every player gets
// the same one that day; its best stars kept per date) and the endless run (the next lesson for
// the selected vehicle, harder every few lessons). A lesson is offered only once CourseProver
// has proven it; a seed that fails is logged and skipped, and the next one tried. The Missions
// screen asks for one with Request; the program runs the request between two frames
// (RunPending), where a proof may replace the scene, and then loads the "Game" scene with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/courses/CourseGenerator.h"
#include "game/courses/CourseProver.h"

namespace pl {

struct Date {
  int year = 2000, month = 1, day = 1;
};

struct ProvenLesson {
  CourseRequest request;
  DataValue course;
  ProofResult proof;
  int skipped = 0;  // seeds tried and failed before this one
};

enum class LessonKind { Daily, Endless };

class EndlessLessons {
 public:
  EndlessLessons() = delete;

  // Seeds tried for one offer before giving up (each failure is logged).
  static constexpr int kMaxTries = 12;

  // The daily lesson's seed: the date as the number yyyymmdd.
  static uint32_t DailySeed(const Date& date);
  static int DailyDifficulty(const Date& date);
  // The store key of the date's best stars ("daily_20261225_stars").
  static std::string DailyStarsKey(const Date& date);
  static Date Today();  // the local calendar date of the wall clock

  // The first seed from `request.seed` on (counting up) whose course is proven, or nothing
  // after kMaxTries failures.
  // `edit`, when given, changes each course before its proof (tests spoil one on purpose).
  static std::optional<ProvenLesson> NextProven(
      CourseRequest request,
      const std::function<void(const CourseRequest&, DataValue&)>& edit = {});

  // The endless run of `vehicle`: the seed it goes on from and the difficulty it is at.
  static CourseRequest EndlessNext(int vehicle);

  // Asks for a lesson to play; it is looked for and started at the next RunPending.
  static void Request(LessonKind kind, int vehicle);
  static bool HasPending();
  static void CancelPending();
  // Proves the requested lesson and loads the "Game" scene with it; with none proven, logs and
  // reloads the scene that was running. Returns whether there was a request.
  static bool RunPending();
  // A generated lesson was completed with `stars` (the settlement): keeps the daily best and
  // moves the endless run on.
  static void Completed(int stars);
};

}  // namespace pl
