// UI test fixture: a headless world whose input phase replays pointer actions queued by the
// test for the next frame, plus helpers to find widgets and recorders of what they heard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiDrawList.h"
#include "support/World.h"

namespace pl::test {

// An object whose rectangle is x, y, w, h (canvas pixels) from its parent's top-left corner.
inline Json Box(std::string name, float x, float y, float w, float h,
                Json components = Json::array(), Json children = Json::array()) {
  Json rt = {{"type", "RectTransform"}, {"anchorMin", {0, 0}},        {"anchorMax", {0, 0}},
             {"pivot", {0, 0}},         {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
  components.insert(components.begin(), rt);
  return {{"name", std::move(name)}, {"components", components}, {"children", children}};
}

inline Json CanvasObject(std::string name, Json children, int sortOrder = 0) {
  return {{"name", std::move(name)},
          {"components", Json::array({{{"type", "Canvas"}, {"sortOrder", sortOrder}}})},
          {"children", std::move(children)}};
}

// Records the scene-bound calls it receives, in order, as its label.
class CallLog : public Component {
 public:
  static inline std::vector<std::string> heard;
  std::string label;
  void Hit() { heard.push_back(label); }
  void Fail() { throw std::runtime_error("listener failed on purpose"); }
  static void Describe(Fields<CallLog>& f) {
    f.Field("label", &CallLog::label);
    f.Method("Hit", &CallLog::Hit);
    f.Method("Fail", &CallLog::Fail);
  }
};

class UiWorld : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    CallLog::heard.clear();
    Input::Reset();
    ui::TextInput::Clear();
    FrameLoop::SetInputHook([this] {
      Input::BeginFrame();
      for (auto& action : _queued) action();
      _queued.clear();
    });
  }
  void TearDown() override {
    CallLog::heard.clear();
    World::TearDown();
    Input::Reset();
    ui::TextInput::Clear();
  }

  // Each of these happens at the input phase of the next Step.
  void Down(int64_t id, Vec2 p) {
    _queued.push_back([=] { Input::OnPointer(id, p.x, p.y, PointerPhase::Down); });
  }
  void MoveTo(int64_t id, Vec2 p) {
    _queued.push_back([=] { Input::OnPointer(id, p.x, p.y, PointerPhase::Move); });
  }
  void Up(int64_t id, Vec2 p) {
    _queued.push_back([=] { Input::OnPointer(id, p.x, p.y, PointerPhase::Up); });
  }
  void Key(pl::Key key, bool down) {
    _queued.push_back([=] { Input::OnKey(key, down); });
  }
  void Pad(PadButton button, bool down) {
    _queued.push_back([=] { Input::OnPadButton(button, down); });
  }
  // Down on one frame, up on the next, at the same place.
  void Click(Vec2 p, int64_t id = 0) {
    Down(id, p);
    Step();
    Up(id, p);
    Step();
  }
  void Click(std::string_view path, int64_t id = 0) { Click(Centre(path), id); }
  // Down at `from`, `frames` equal moves reaching `to`, then up there.
  void Drag(Vec2 from, Vec2 to, int frames, int64_t id = 0) {
    Down(id, from);
    Step();
    for (int i = 1; i <= frames; ++i) {
      MoveTo(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      Step();
    }
    Up(id, to);
    Step();
  }

  Scene& LoadObjects(const Json& objects) { return Load(Json{{"objects", objects}}.dump()); }

  template <typename T>
  T& Get(std::string_view path) {
    T* c = Obj(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(path));
    return *c;
  }
  Vec2 Centre(std::string_view path) { return ui::RectTransform::RectOf(Obj(path)).center(); }
  const std::vector<UiQuad>& Quads() { return UiDrawList::Frame().quads; }

 private:
  std::vector<std::function<void()>> _queued;
};

}  // namespace pl::test
