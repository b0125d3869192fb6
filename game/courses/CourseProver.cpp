/*
 * Puts a course through checks on its data alone, then through a real drive. Once the validator
 * and the target time pass, an Isolation sets the process state aside, "Game" is loaded with an
 * autopilot, and frames are stepped until it parks, crashes, reports a content error or runs out
 * of time. Prove returns through one lambda that fills in the verdict and timings. The Isolation
 * must exist before anything is saved or loaded, since its destructor restores the caller's state.
 */
#include "game/courses/CourseProver.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/scene/ContentReport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/courses/ContentValidator.h"
#include "game/courses/GeneratedLesson.h"
#include "game/level/Autopilot.h"
#include "game/level/DurationParser.h"
#include "game/level/StarRules.h"

namespace pl {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Everything a proof changes in the process, put back however it ends.
class Isolation {
 public:
  // The initialisers take the old values before the body overwrites them. The preferences store is
  // moved out, not copied, so the destructor has to hand it back.
  Isolation()
      : _store(PreferencesStore::Exchange(nullptr)),
        _input(FrameLoop::InputHook()),
        _render(FrameLoop::RenderHook()),
        _gameMode(StaticHelper::gameMode),
        _generated(GeneratedLesson::Current()),
        _master(AudioListener::masterVolume()) {
    // Nothing of the proof is heard: the player is looking at the menu it was asked from.
    AudioListener::SetMasterVolume(0);
    FrameLoop::SetInputHook(nullptr);
    FrameLoop::SetRenderHook(nullptr);
  }
  ~Isolation() {
    // Goes first, so that whatever the scene's objects still save while being destroyed does not
    // reach the player's store.
    SceneManager::UnloadAll();
    PreferencesStore::Install(std::move(_store));
    FrameLoop::SetInputHook(std::move(_input));
    FrameLoop::SetRenderHook(std::move(_render));
    StaticHelper::gameMode = _gameMode;
    AudioListener::SetMasterVolume(_master);
    if (_generated) {
      GeneratedLesson::Set(*_generated);
    } else {
      GeneratedLesson::Clear();
    }
  }
  Isolation(const Isolation&) = delete;
  Isolation& operator=(const Isolation&) = delete;

 private:
  std::unique_ptr<PreferencesStore> _store;
  std::function<void()> _input, _render;
  int _gameMode;
  // A copy, because Prove overwrites the slot that Current() refers to.
  std::optional<GeneratedCourse> _generated;
  float _master;
  FrameWallClock _clock;
};

}  // namespace

ProofResult CourseProver::Prove(const DataValue& course, int vehicle, const std::string& file) {
  const auto began = std::chrono::steady_clock::now();
  const std::clock_t cpuBegan = std::clock();
  ProofResult r;
  // Only an empty reason means proven. The result is built before the Isolation is destroyed, so
  // the timings leave out the unloading.
  const auto finish = [&](std::string why) {
    r.why = std::move(why);
    r.proven = r.why.empty();
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    r.cpuSeconds = static_cast<double>(std::clock() - cpuBegan) / CLOCKS_PER_SEC;
    return r;
  };

  r.problems = ContentValidator::CheckCourse(course, file);
  if (!r.problems.empty()) return finish("the validator: " + r.problems.front());
  const DataValue* time = course.Find("targetTime");
  const auto target = time && time->IsText() ? DurationParser::Parse(time->AsText()) : std::nullopt;
  if (!target) return finish("no target time");
  r.targetSeconds = static_cast<double>(*target) / DurationParser::kTicksPerSecond;

  Isolation isolation;
  GeneratedLesson::Set({course, file, ""});
  StaticHelper::gameMode = 1;
  SaveSystem::SetSelectedVehicle(vehicle);
  SaveSystem::SetSelectedLevel(GeneratedLesson::Index());
  SaveSystem::UnlockVehicle(vehicle);
  SaveSystem::SetLevelUnlocked(GeneratedLesson::Index());

  bool parked = false, crashed = false;
  // Compared, not reset, so earlier errors don't count. Taken before the load, it also lets an
  // error reported while loading end the run after its first frame.
  const int errorsBefore = ContentReport::errors();
  const double loaded = Time::time();
  try {
    Scene& scene = SceneManager::LoadSceneNow("Game");
    if (!scene.FindObjectOfType<Autopilot>(true))
      scene.CreateObject("Autopilot").AddComponent<Autopilot>();
  } catch (const ContentError& e) {
    return finish(std::string("the scene: ") + e.what());
  }
  r.loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Its address identifies both listeners for removal. They capture locals by reference, so they
  // must be gone before the function returns.
  const int key = 0;
  EventManager::StartListening(Events::SuccessfulParking, &key, [&] { parked = true; });
  EventManager::StartListening(Events::RestartByCollision, &key, [&] { crashed = true; });
  // The level fails at three times its target; a proof needs it done inside the target.
  const long frames = static_cast<long>(r.targetSeconds * 60) + 120;
  std::string why;
  for (long f = 0; f < frames && !parked && !crashed; ++f) {
    FrameLoop::RunFrame(kFrame);
    if (ContentReport::errors() > errorsBefore) {
      why = "a content error while driving";
      break;
    }
  }
  EventManager::StopListening(Events::SuccessfulParking, &key);
  EventManager::StopListening(Events::RestartByCollision, &key);
  r.driveSeconds = Time::time() - loaded;
  // Without an instance the stars stay 0, so even a parked run fails below.
  if (StaticHelper* run = StaticHelper::instance())
    r.stars = StarsForInfractions(run->numberOfInfractions);
  if (why.empty()) {
    if (crashed) {
      why = "the autopilot crashed";
    } else if (!parked) {
      why = "not parked inside the target time";
    } else if (r.stars < 3) {
      why = "parked with " + std::to_string(r.stars) + " stars";
    } else if (r.driveSeconds > r.targetSeconds) {
      why = "parked after the target time";
    }
  }
  return finish(why);
}

}  // namespace pl
