/*
 * Turns a request for a lesson into a running scene. Request only fills a slot; RunPending empties
 * it, takes seed and difficulty from the date or the stored progress, and has NextProven generate
 * and prove courses until one passes. That course goes into GeneratedLesson before "Game" loads.
 * Completed later reads it from there, and its daily key decides whether best stars or the endless
 * count is updated.
 */
#include "game/courses/EndlessLessons.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/courses/GeneratedLesson.h"

namespace pl {
namespace {

struct Pending {
  LessonKind kind = LessonKind::Daily;
  int vehicle = 0;
};

std::optional<Pending>& PendingSlot() {
  static std::optional<Pending> slot;
  return slot;
}

std::string EndlessKey(int vehicle, const char* what) {
  return "endless_" + std::to_string(vehicle) + "_" + what;
}

// Lessons of the endless run per difficulty step.
constexpr int kLessonsPerStep = 3;

std::string FileName(const CourseRequest& r) {
  return "generated/seed " + std::to_string(r.seed) + " vehicle " + std::to_string(r.vehicle) +
         " difficulty " + std::to_string(r.difficulty);
}

}  // namespace

uint32_t EndlessLessons::DailySeed(const Date& date) {
  return static_cast<uint32_t>(date.year * 10000 + date.month * 100 + date.day);
}

int EndlessLessons::DailyDifficulty(const Date& date) {
  // Year and month add multiples of 100, so only the day counts: the 25th gives 25 % 5 = 0 and
  // difficulty 1, the 14th gives 4 and difficulty 5. The divisor has to match the number of
  // difficulties.
  return CourseGenerator::kMinDifficulty + static_cast<int>(DailySeed(date) % 5);
}

std::string EndlessLessons::DailyStarsKey(const Date& date) {
  return "daily_" + std::to_string(DailySeed(date)) + "_stars";
}

Date EndlessLessons::Today() {
  const std::time_t now = static_cast<std::time_t>(WallClock::NowTicks() / 10'000'000);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 126 and 11 become 2026 and 12.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<ProvenLesson> EndlessLessons::NextProven(
    CourseRequest request, const std::function<void(const CourseRequest&, DataValue&)>& edit) {
  // The seed steps in the loop header so that continue moves it on too. The request is a copy, so
  // the caller's still holds the first seed.
  for (int tried = 0; tried < kMaxTries; ++tried, ++request.seed) {
    ProvenLesson lesson;
    lesson.request = request;
    lesson.skipped = tried;
    try {
      lesson.course = CourseGenerator::Generate(request);
      if (edit) edit(request, lesson.course);
    } catch (const std::exception& e) {
      Log::Warning("Generated lesson {} skipped: {}", FileName(request), e.what());
      continue;
    }
    lesson.proof = CourseProver::Prove(lesson.course, request.vehicle, FileName(request));
    if (lesson.proof.proven) return lesson;
    Log::Warning("Generated lesson {} skipped: {}", FileName(request), lesson.proof.why);
  }
  return std::nullopt;
}

CourseRequest EndlessLessons::EndlessNext(int vehicle) {
  PreferencesStore& store = PreferencesStore::Current();
  CourseRequest r;
  r.vehicle = vehicle;
  r.seed = static_cast<uint32_t>(store.GetInt(EndlessKey(vehicle, "seed"), 1));
  const int done = store.GetInt(EndlessKey(vehicle, "completed"), 0);
  // Completed lessons 0 to 2 give difficulty 1, 3 to 5 give 2, and from 12 on it stays at 5.
  r.difficulty = std::min(CourseGenerator::kMaxDifficulty, 1 + done / kLessonsPerStep);
  return r;
}

void EndlessLessons::Request(LessonKind kind, int vehicle) {
  PendingSlot() = Pending{kind, vehicle};
}

bool EndlessLessons::HasPending() {
  return PendingSlot().has_value();
}

void EndlessLessons::CancelPending() {
  PendingSlot().reset();
}

bool EndlessLessons::RunPending() {
  if (!PendingSlot()) return false;
  const Pending p = *PendingSlot();
  // Emptied before the work starts, so a search that fails is not repeated at the next call.
  PendingSlot().reset();
  // Read now, because a proof unloads every scene.
  const std::string back = SceneManager::ActiveSceneName();
  CourseRequest request;
  std::string dailyKey;
  if (p.kind == LessonKind::Daily) {
    const Date today = Today();
    request = {DailySeed(today), p.vehicle, DailyDifficulty(today)};
    // Built from the same date as the seed, so a lesson finished after midnight still counts for
    // its own day.
    dailyKey = DailyStarsKey(today);
  } else {
    request = EndlessNext(p.vehicle);
  }
  std::optional<ProvenLesson> lesson = NextProven(request);
  if (!lesson) {
    Log::Error("No generated lesson proven after {} seeds from {}", kMaxTries, request.seed);
    if (!back.empty()) SceneManager::LoadSceneNow(back);
    return true;
  }
  Log::Info("Generated lesson {} proven in {:.3f} s ({:.1f} s driven)", FileName(lesson->request),
            lesson->proof.wallSeconds, lesson->proof.driveSeconds);
  if (p.kind == LessonKind::Endless) {
    // The run goes on after this seed whether or not the player finishes it.
    PreferencesStore::Current().SetInt(EndlessKey(p.vehicle, "seed"),
                                       static_cast<int>(lesson->request.seed + 1));
  }
  // Each proof puts the earlier lesson back when it ends, so the proven one must be set again
  // before its scene loads.
  GeneratedLesson::Set({lesson->course, FileName(lesson->request), dailyKey});
  StaticHelper::gameMode = 1;
  SaveSystem::SetSelectedVehicle(p.vehicle);
  SaveSystem::SetSelectedLevel(GeneratedLesson::Index());
  SceneManager::LoadSceneNow("Game");
  return true;
}

void EndlessLessons::Completed(int stars) {
  const auto& lesson = GeneratedLesson::Current();
  if (!lesson) return;
  PreferencesStore& store = PreferencesStore::Current();
  if (!lesson->dailyKey.empty()) {
    if (stars > store.GetInt(lesson->dailyKey, 0)) store.SetInt(lesson->dailyKey, stars);
    return;
  }
  // RunPending has already moved the seed on; only the count behind the difficulty grows here,
  // whatever the stars.
  const int vehicle = SaveSystem::GetSelectedVehicle();
  store.SetInt(EndlessKey(vehicle, "completed"),
               store.GetInt(EndlessKey(vehicle, "completed")) + 1);
}

}  // namespace pl
