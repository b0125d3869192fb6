// Scene pieces shared by the road-rule tests: the run state, the XP feed, a player car that a
// test moves by hand through trigger volumes, and trigger volumes. Builds on the UI fixture, so
// buttons are pressed as a finger would; the verdicts are read with RunProbe's XpRecords.
#pragma once

#include <string>

#include "../level/RunProbe.h"
#include "engine/audio/AudioDevice.h"
#include "engine/log/Trace.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/ui/UiWorld.h"
#include "game/core/StaticHelper.h"

namespace pl::test {

class RulesWorld : public UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    AudioDevice::OpenNull();
    PreferencesStore::Install(nullptr);
    StaticHelper::gameMode = 1;
    Trace::StartCapture();
  }
  void TearDown() override {
    UiWorld::TearDown();
    StaticHelper::gameMode = 1;
    PreferencesStore::Install(nullptr);
    AudioDevice::Close();
  }

  static Json RunState() { return {{"name", "Run"}, {"components", {{{"type", "StaticHelper"}}}}}; }

  // The XP feed with its panel and line.
  static Json Feed() {
    return {
        {"name", "Feed"},
        {"components",
         {{{"type", "MessageDialog"}, {"background", "Feed/Panel"}, {"text", "Feed/Panel/Line"}}}},
        {"children",
         {{{"name", "Panel"},
           {"children", {{{"name", "Line"}, {"components", {{{"type", "Text"}}}}}}}}}}};
  }

  // A kinematic car body tagged `tag` (4 m long along z) with the front and rear markers that
  // parking zones look for, 1.8 m ahead of and behind its centre.
  static Json Car(const std::string& name, Vec3 at, const std::string& tag = "Player") {
    auto marker = [](const char* markerName, float z) {
      return Json{{"name", markerName},
                  {"tag", markerName},
                  {"transform", {{"position", {0, 0, z}}}},
                  {"components", {{{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}}}}};
    };
    return {{"name", name},
            {"tag", tag},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components",
             {{{"type", "Rigidbody"}, {"isKinematic", true}},
              {{"type", "BoxCollider"}, {"size", {1.8, 1, 4}}}}},
            {"children", {marker("FrontParkingZone", 1.8f), marker("RearParkingZone", -1.8f)}}};
  }

  // A trigger box of `size` metres at `at`, with `components` added after its collider.
  static Json Volume(const std::string& name, Vec3 at, Vec3 size, Json components,
                     Json children = Json::array()) {
    components.insert(
        components.begin(),
        Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {size.x, size.y, size.z}}});
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", components},
            {"children", children}};
  }

  void Place(std::string_view path, Vec3 at) { Obj(path).transform().SetPosition(at); }
  // Moves the object and steps until a physics step has seen it there.
  void DriveTo(std::string_view path, Vec3 at) {
    Place(path, at);
    Step(2);
  }

  StaticHelper& Run() { return *StaticHelper::instance(); }
};

}  // namespace pl::test
