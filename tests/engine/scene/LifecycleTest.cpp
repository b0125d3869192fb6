/*
 * Loads small JSON scenes, steps them frame by frame and compares the exact order in which
 * component callbacks arrive. Recorder components append each callback to the global g_heard,
 * which the tests read back as one list across all objects. Load already runs Awake, OnEnable and
 * Start for whatever is active; Step then runs Update and LateUpdate, starting first what has
 * become active since. Because the list is shared, it is emptied before each test, and again
 * midway where only the later callbacks matter.
 */
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "support/World.h"

namespace pl {

// Records callbacks of every instance, in order, as "name:Callback".
std::vector<std::string> g_heard;

class Recorder : public Component {
 public:
  std::string label;
  bool deactivateSelfInStart = false;
  // Binds the JSON keys to members. Most scenes leave out deactivateSelfInStart, which then keeps
  // its initial false.
  static void Describe(Fields<Recorder>& f) {
    f.Field("label", &Recorder::label);
    f.Field("deactivateSelfInStart", &Recorder::deactivateSelfInStart);
  }
  void Hear(const char* what) { g_heard.push_back(label + ":" + what); }
  void Awake() override { Hear("Awake"); }
  void OnEnable() override { Hear("OnEnable"); }
  void OnDisable() override { Hear("OnDisable"); }
  void Start() override {
    Hear("Start");
    // Start is recorded before this call, so the OnDisable it triggers comes after Start in the
    // list.
    if (deactivateSelfInStart) gameObject().SetActive(false);
  }
  void Update() override { Hear("Update"); }
  void LateUpdate() override { Hear("LateUpdate"); }
  void OnDestroy() override { Hear("OnDestroy"); }
};
PL_COMPONENT(Recorder)

class EarlyRecorder : public Recorder {
 public:
  // A static Describe hides the base one and does not extend it, so label has to be listed again.
  // The order of -100 puts this type ahead of Recorder, which sets none.
  static void Describe(Fields<EarlyRecorder>& f) {
    f.ExecutionOrder(-100);
    f.Field("label", &EarlyRecorder::label);
  }
};
PL_COMPONENT(EarlyRecorder)

namespace {

using Heard = std::vector<std::string>;

class Lifecycle : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    g_heard.clear();
  }
};

TEST_F(Lifecycle, EveryAwakeAndEnableBeforeAnyStartAndStartBeforeUpdate) {
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "b"}],
     "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}
  ]})");
  // Awake and OnEnable run as a pair per component, parent before child and in document order,
  // while Start waits until all three pairs are done.
  EXPECT_EQ(g_heard, (Heard{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake",
                            "c:OnEnable", "a:Start", "b:Start", "c:Start"}));
  g_heard.clear();
  Step();
  EXPECT_EQ(g_heard, (Heard{"a:Update", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate",
                            "c:LateUpdate"}));
}

TEST_F(Lifecycle, ExecutionOrderRunsLowerFirstInEveryPhase) {
  // The late object comes first in the document, so only the execution order can put early ahead
  // of it.
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "late"}]},
    {"name": "B", "components": [{"type": "EarlyRecorder", "label": "early"}]}
  ]})");
  EXPECT_EQ(g_heard, (Heard{"early:Awake", "early:OnEnable", "late:Awake", "late:OnEnable",
                            "early:Start", "late:Start"}));
  g_heard.clear();
  Step();
  EXPECT_EQ(g_heard, (Heard{"early:Update", "late:Update", "early:LateUpdate", "late:LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivationOnly) {
  Load(R"({"objects": [
    {"name": "P", "active": false, "children": [
      {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}
  ]})");
  EXPECT_TRUE(g_heard.empty());
  SceneObject& p = Obj("P");
  EXPECT_FALSE(Obj("P/C").activeInHierarchy());
  // activeSelf is the object's own flag and stays true under an inactive parent; activeInHierarchy
  // also needs the ancestors to be active.
  EXPECT_TRUE(Obj("P/C").activeSelf());
  p.SetActive(true);
  // Activation wakes and enables at once, but Start is held back until the next Step, where it
  // runs just before Update.
  EXPECT_EQ(g_heard, (Heard{"c:Awake", "c:OnEnable"}));
  Step();
  p.SetActive(false);
  p.SetActive(true);
  // Switching off and on again adds only OnDisable and OnEnable: Awake and Start run once in a
  // component's life.
  EXPECT_EQ(g_heard, (Heard{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate",
                            "c:OnDisable", "c:OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
  Load(R"({"objects": [{"name": "A", "components": [
    {"type": "Recorder", "label": "a", "enabled": false}]}]})");
  EXPECT_EQ(g_heard, (Heard{"a:Awake"}));
  Step();
  EXPECT_EQ(g_heard.size(), 1u);
  Obj("A").GetComponent<Recorder>()->SetEnabled(true);
  Step();
  // Awake already ran at load despite the disabled flag, so enabling later does not repeat it;
  // Start, which had been held back, now runs before the first Update.
  EXPECT_EQ(g_heard, (Heard{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
  Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}],
    "children": [{"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]}]})");
  Handle<Recorder> a = Obj("A").GetComponent<Recorder>();
  Handle<SceneObject> b = &Obj("A/B");
  // Destroying A takes its child B along, so B's handle empties too although B was never named.
  scene().Destroy(Obj("A"));
  EXPECT_TRUE(a);  // still there until the frame ends
  g_heard.clear();
  Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(scene().FindPath("A"), nullptr);
  // Marked objects still run this frame; the end of the frame disables, then destroys.
  EXPECT_EQ(g_heard, (Heard{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate", "a:OnDisable",
                            "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}));
}

TEST_F(Lifecycle, SceneChangeDisablesEverythingFirstThenDestroys) {
  Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
                       {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
  g_heard.clear();
  SceneManager::LoadScene("Other");
  // LoadScene only files a request: the old scene stays active until the next Load carries out the
  // change.
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Test");
  // The new scene is empty, so the callbacks heard can come only from the old one. Both objects
  // are disabled before either is destroyed, so an OnDisable can still reach other objects.
  Load(R"({"objects": []})", "Other");
  EXPECT_EQ(g_heard, (Heard{"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Other");
}

TEST_F(Lifecycle, ActivationDuringStartStopsFurtherCallbacks) {
  Load(R"({"objects": [{"name": "A", "components": [
    {"type": "Recorder", "label": "a", "deactivateSelfInStart": true}]}]})");
  EXPECT_EQ(g_heard, (Heard{"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable"}));
  Step();
  // Still the four entries from loading: an object that switched itself off in Start gets no
  // Update or LateUpdate.
  EXPECT_EQ(g_heard.size(), 4u);
}

}  // namespace
}  // namespace pl
