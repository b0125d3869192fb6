/*
 * Feeds scene files, mostly JSON text written in the tests, to the loader and checks the resulting
 * objects or the error. Probe declares one member for each kind of field and lists them in
 * Describe, which ties JSON keys to members; Solo does the same for a component that allows one
 * live instance. The fixture sets the content roots before each test so that templates and scenes
 * can be found by name, and drops them and the template cache afterwards. Later tests cover
 * runtime copies, scene changes, lookups and nesting limits, and they step frames wherever an
 * effect is deferred.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSingleton.h"
#include "support/World.h"

namespace pl {

// The enumerator names double as the accepted JSON strings, and the error for a bad value lists
// them in this order.
PL_ENUM(ProbeMode, Idle, Busy, GreenFlickering)

struct ProbeStep {
  float at = 0;
  std::string what;
  // Lets a struct that is not a component be read as a list element: {"at": 0.5, "what": "go"}
  // becomes one ProbeStep.
  static void Describe(Fields<ProbeStep>& f) {
    f.Field("at", &ProbeStep::at);
    f.Field("what", &ProbeStep::what);
  }
};

class Probe : public Component {
 public:
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  Vec3 offset{0, 0, 0};
  Color tint;
  ProbeMode mode = ProbeMode::Idle;
  // Written in the file as an object path such as "B/C"; a path that names no object fails the
  // load.
  Handle<SceneObject> target;
  // Also written as an object path, but resolved to the Probe on that object, so an existing
  // object without a Probe is an error too.
  Handle<Probe> peer;
  std::vector<int> numbers;
  std::vector<ProbeStep> steps;
  // Keeps the template's name, but the name is checked during loading: "Nope" is refused before
  // anything tries to spawn it.
  TemplateRef spawn;
  // Calls bound in the file by target, component and method name; Invoke runs them.
  PersistentCalls onPoke;
  // Left out of Describe, so a file cannot set it and only Ping changes it.
  int pinged = 0;

  void Ping() { pinged++; }

  // The order counts: the unknown-field message lists the known fields as registered here, and a
  // test expects it to begin with speed, count.
  static void Describe(Fields<Probe>& f) {
    f.Field("speed", &Probe::speed);
    f.Field("count", &Probe::count);
    f.Field("flag", &Probe::flag);
    f.Field("label", &Probe::label);
    f.Field("offset", &Probe::offset);
    f.Field("tint", &Probe::tint);
    f.Field("mode", &Probe::mode);
    f.Field("target", &Probe::target);
    f.Field("peer", &Probe::peer);
    f.Field("numbers", &Probe::numbers);
    f.Field("steps", &Probe::steps);
    f.Field("spawn", &Probe::spawn);
    f.Field("onPoke", &Probe::onPoke);
    // Makes Ping callable by name from onPoke. As the only registered method, it is the whole
    // "known" list in the error for "Pong".
    f.Method("Ping", &Probe::Ping);
  }
};
PL_COMPONENT(Probe)

// A scene singleton, as the game's shared components use it.
class Solo : public Component {
 public:
  // One slot shared by all Solo objects. It outlives every scene, so it must read as empty once
  // the component it points to is gone.
  static inline Handle<Solo> instance;
  int value = 0;
  static void Describe(Fields<Solo>& f) { f.Field("value", &Solo::value); }
  // The first Solo to wake takes the slot; one that finds a living holder has its own object
  // destroyed.
  void Awake() override { ClaimSingleton(instance, this); }
};
PL_COMPONENT(Solo)

namespace {

class SceneFile : public test::World {
 protected:
  // The base sets up first, then the roots are pointed at the test content, where names such as
  // TestCrate are looked up.
  void SetUp() override {
    World::SetUp();
    SceneManager::SetContentRoots({std::string(PARKLINE_SOURCE_DIR) + "/tests/content"});
  }
  // The roots and the template cache are static state, so without this reset they would carry over
  // into tests of other fixtures.
  void TearDown() override {
    World::TearDown();
    SceneManager::SetContentRoots({});
    SceneLoader::ClearTemplateCache();
  }
};

TEST_F(SceneFile, ReadsEveryKindOfField) {
  // A comes first yet refers to B and B/C, which appear later in the text, so references can only
  // be resolved once all the objects exist.
  Load(R"({"objects": [
    {"name": "A", "tag": "Player", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Probe", "speed": 2.5, "count": 7, "flag": true, "label": "hi",
       "offset": [1, 0, -1], "tint": "#ff000080", "mode": "GreenFlickering",
       "target": "B/C", "peer": "B", "numbers": [1, 2, 3],
       "steps": [{"at": 0.5, "what": "go"}], "spawn": "TestCrate",
       "onPoke": [{"target": "B", "component": "Probe", "method": "Ping"}]}]},
    {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "C"}]}
  ]})");
  SceneObject& a = Obj("A");
  Probe& p = *a.GetComponent<Probe>();
  EXPECT_EQ(a.tag(), "Player");
  EXPECT_NEAR(a.transform().position().y, 2, 1e-6);
  // A yaw of 90 degrees turns forward from +Z to +X.
  EXPECT_NEAR(a.transform().forward().x, 1, 1e-5);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.count, 7);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "hi");
  EXPECT_EQ(p.offset, Vec3(1, 0, -1));
  // The last two hex digits of the colour are alpha: 80 is 128, so 128/255 or about 0.502.
  EXPECT_NEAR(p.tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p.mode, ProbeMode::GreenFlickering);
  EXPECT_EQ(p.target.get(), &Obj("B/C"));
  EXPECT_EQ(p.peer.get(), Obj("B").GetComponent<Probe>());
  EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p.steps.size(), 1u);
  EXPECT_EQ(p.steps[0].what, "go");
  EXPECT_EQ(p.spawn.name, "TestCrate");
  // Goes through the binding read from the file, so B's counter rises from 0 to 1 while A's Probe
  // is only the caller.
  p.onPoke.Invoke();
  EXPECT_EQ(Obj("B").GetComponent<Probe>()->pinged, 1);
}

TEST_F(SceneFile, BadFilesNameFileObjectAndField) {
  struct Case {
    const char* json;
    // A fragment that must occur in the error text, not the whole text; the "sped" case stops
    // after two field names so that new Probe fields don't break it.
    const char* message;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "Levels", "children": [{"name": "Level 3", "children": [
          {"name": "StartPosition", "components": [{"type": "MeshRendrer"}]}]}]}]})",
       R"(test.json: Levels/Level 3/StartPosition: unknown component "MeshRendrer")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "flag": "yes"}]}]})",
       R"(test.json: A: Probe: field "flag" expects true or false, got "yes")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
       R"(test.json: A: Probe: field "sped" is unknown (known fields: speed, count,)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": "Bussy"}]}]})",
       R"(test.json: A: Probe: field "mode" expects one of Idle, Busy, GreenFlickering, got "Bussy")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere"}]}]})",
       R"(test.json: A: Probe: reference "Nowhere" names no object)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "B"}]}, {"name": "B"}]})",
       R"(test.json: A: Probe: reference "B" has no Probe component)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
       R"(test.json: A: Probe: field "count" expects a whole number, got 1.5)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "offset": [1, 2]}]}]})",
       R"(test.json: A: Probe: field "offset" expects [x, y, z], got [1,2])"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "steps": [{"at": "x"}]}]}]})",
       R"(test.json: A: Probe: field "steps" [0] field "at" expects a number, got "x")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "Nope"}]}]})",
       R"(test.json: A: Probe: field "spawn" names no template "Nope")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe",
          "onPoke": [{"target": "A", "component": "Probe", "method": "Pong"}]}]}]})",
       R"(component "Probe" has no method "Pong" (known: Ping))"},
      {R"({"objects": [{"name": "A", "activ": false}]})",
       R"(test.json: A: unknown object field "activ")"},
      {R"({"objects": [{"name": "A", "transform": {"position": [0, "1", 0]}}]})",
       R"(test.json: A: transform field "position" expects [x, y, z])"},
      {R"({"objects": [{"template": "Missing"}]})", R"(unknown template "Missing")"},
      {R"({"objects": [{"template": "TestLoop"}]})", R"(templates nest too deeply)"},
      {R"({"objects": [{"name": "A"}], "extra": 1})", R"(test.json: unknown scene field "extra")"},
      {R"({"objects": [{"name": "A",}]})", R"(test.json:1:27: not valid JSON)"},
  };
  for (const Case& c : cases) {
    try {
      Load(c.json);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "got: " << e.what() << "\nwanted: " << c.message;
    }
  }
}

TEST_F(SceneFile, BadFileKeepsTheRunningScene) {
  Load(R"({"objects": [{"name": "Good"}]})", "Good");
  // The unknown component makes the load throw; the checks below hold only if the old scene is
  // kept until the new one has been built.
  EXPECT_THROW(Load(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Bad"),
               ContentError);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
  EXPECT_NE(scene().FindPath("Good"), nullptr);
}

TEST_F(SceneFile, TemplatesNestWithOverridesAndLocalReferences) {
  // The override path starts below the instance's root, so it says "Bottom/Lid" and not
  // "Pile/Bottom/Lid".
  Load(R"({"objects": [{"template": "TestStack", "name": "Pile",
    "transform": {"position": [5, 0, 0]},
    "overrides": [{"object": "Bottom/Lid", "active": false}]}]})");
  SceneObject& bottomLid = Obj("Pile/Bottom/Lid");
  SceneObject& topLid = Obj("Pile/Top/Lid");
  EXPECT_FALSE(bottomLid.activeSelf());
  // The scene's override touches only the active flag, so the differing speeds, 9 and 3, come from
  // the templates themselves.
  EXPECT_FLOAT_EQ(topLid.GetComponent<Probe>()->speed, 9);
  EXPECT_FLOAT_EQ(bottomLid.GetComponent<Probe>()->speed, 3);
  EXPECT_EQ(Obj("Pile/Top").tag(), "Prop");
  // References inside a template resolve inside each copy.
  EXPECT_EQ(Obj("Pile/Top").GetComponent<Probe>()->target.get(), &topLid);
  EXPECT_EQ(Obj("Pile/Bottom").GetComponent<Probe>()->target.get(), &bottomLid);
  // The instance's own x of 5 carries down through Top to the lid.
  EXPECT_NEAR(topLid.transform().position().x, 5, 1e-6);
  EXPECT_NEAR(topLid.transform().position().y, 3, 1e-6);
}

TEST_F(SceneFile, InstantiateAtRuntimeWakesTheCopyAndStartsItBeforeNextUpdate) {
  Load(R"({"objects": []})");
  Json overrides = {
      {"name", "Spawned"},
      {"overrides",
       Json::array({{{"object", ""}, {"component", "Probe"}, {"values", {{"count", 4}}}}})}};
  // Waking happens inside this call, with the overrides already applied; Start waits for the next
  // frame, which is why started() is still false below.
  SceneObject& o = scene().Instantiate("TestCrate", nullptr, &overrides);
  Probe* p = o.GetComponent<Probe>();
  EXPECT_TRUE(p->awoken());
  EXPECT_FALSE(p->started());
  EXPECT_EQ(p->count, 4);
  Step();
  EXPECT_TRUE(p->started());
  // This overload places the copy by position and rotation instead of by overrides.
  SceneObject& moved = scene().Instantiate("TestCrate", Vec3(1, 2, 3), math::Euler(0, 90, 0));
  EXPECT_NEAR(moved.transform().position().z, 3, 1e-5);
  EXPECT_THROW(scene().Instantiate("Missing"), ContentError);
}

TEST_F(SceneFile, SingletonNewcomerDestroysItselfAndDeadRegistrationIsEmpty) {
  Load(R"({"objects": [{"name": "First", "components": [{"type": "Solo", "value": 1}]},
                       {"name": "Second", "components": [{"type": "Solo", "value": 2}]}]})");
  // Second wakes after First and finds the slot taken, so the value stays 1.
  EXPECT_EQ(Solo::instance->value, 1);
  // Second's absence is checked only after a full frame, which gives its destruction time to take
  // effect.
  Step();
  EXPECT_EQ(scene().FindPath("Second"), nullptr);
  EXPECT_NE(scene().FindPath("First"), nullptr);
  // The next scene's instance registers although the old slot was never cleared by hand.
  Load(R"({"objects": [{"name": "Third", "components": [{"type": "Solo", "value": 3}]}]})");
  EXPECT_EQ(Solo::instance->value, 3);
  // Destroys Third without touching the slot; the handle turns false because its target is gone.
  SceneManager::UnloadAll();
  EXPECT_FALSE(Solo::instance);
}

TEST_F(SceneFile, SceneLoadByNameHappensAtTheEndOfTheFrame) {
  Load(R"({"objects": [{"name": "Old"}]})", "Old");
  // Only requests the change: the old scene stays active for the rest of the frame, and the step
  // below performs the swap.
  SceneManager::LoadScene("TestMini");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Old");
  Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "TestMini");
  EXPECT_NE(scene().FindPath("Root"), nullptr);
}

TEST_F(SceneFile, FindsByNamePathTagAndType) {
  Load(R"({"objects": [
    {"name": "A", "children": [{"name": "B", "tag": "Traffic", "children": [{"name": "C",
      "components": [{"type": "Probe"}]}]}]},
    {"name": "Off", "active": false, "children": [{"name": "Hidden", "tag": "Traffic"}]}
  ]})");
  // A name search goes down the whole tree; C lies two levels below its root.
  EXPECT_EQ(scene().Find("C"), &Obj("A/B/C"));
  EXPECT_EQ(scene().Find("Hidden"), nullptr);  // inactive objects are not found by name
  // A full path does reach objects under an inactive parent, unlike the name search above.
  EXPECT_EQ(scene().FindPath("Off/Hidden")->name(), "Hidden");
  EXPECT_EQ(Obj("A").FindChild("B"), &Obj("A/B"));
  EXPECT_EQ(Obj("A").FindChild("C"), nullptr);  // direct children only
  std::vector<SceneObject*> traffic;
  scene().FindAllWithTag("Traffic", traffic);
  // B and Hidden both carry the tag, but Hidden is inactive through its parent Off, leaving one.
  EXPECT_EQ(traffic.size(), 1u);
  EXPECT_EQ(Obj("A").GetComponentInChildren<Probe>(), Obj("A/B/C").GetComponent<Probe>());
  // The upward search begins with the object itself, so C finds its own Probe.
  EXPECT_EQ(Obj("A/B/C").GetComponentInParent<Probe>(), Obj("A/B/C").GetComponent<Probe>());
  // Neither B nor A has a Probe, and the one on C is below, where this search doesn't look.
  EXPECT_EQ(Obj("A/B").GetComponentInParent<Probe>(), nullptr);
  EXPECT_EQ(Obj("A/B/C").Path(), "A/B/C");
}

// Nesting far beyond any real file is refused before it is parsed (no stack overflow), with
// the file and the place; files as wide as anything real load.
TEST_F(SceneFile, DeepFilesAreRefusedWithThePlaceAndWideOnesLoad) {
  constexpr int kDeep = 100000;
  // Two shapes of depth: bare arrays inside a single field, and objects nested through "children".
  // Both must be stopped by the same limit.
  std::string arrays = R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": )";
  arrays += std::string(kDeep, '[') + std::string(kDeep, ']') + "}]}]}";
  std::string children = R"({"objects": [)";
  for (int i = 0; i < kDeep; ++i) children += R"({"name": "o", "children": [)";
  for (int i = 0; i < kDeep; ++i) children += "]}";
  children += "]}";
  struct Case {
    // A reference avoids copying the text, which is about 2.9 MB for the nested objects; both
    // strings outlive the loop.
    const std::string& text;
    const char* place;
  };
  for (const Case& c : {Case{arrays, "deep.json: objects[0].components[0].numbers[0][0]"},
                        Case{children, "deep.json: objects[0].children[0].children[0]"}}) {
    try {
      // Called directly so that the file name in the error is deep.json.
      SceneManager::LoadSceneFromJson("Deep", c.text, "deep.json");
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      const std::string what = e.what();
      // rfind from position 0 tests that the message starts with the place. The place can run on
      // for hundreds of levels, so failure output is cut to 200 characters.
      EXPECT_EQ(what.rfind(c.place, 0), 0u) << what.substr(0, 200);
      EXPECT_NE(what.find("nested deeper than 256 levels"), std::string::npos);
    }
  }

  // A hundred levels of objects are fine, and so are thousands of siblings.
  std::string deepOk = R"({"objects": [)";
  // Each object adds two levels of JSON, its brace and its children bracket, so 100 objects inside
  // the outer pair make 202, below the limit of 256.
  for (int i = 0; i < 100; ++i) deepOk += R"({"name": "o", "children": [)";
  for (int i = 0; i < 100; ++i) deepOk += "]}";
  deepOk += "]}";
  Load(deepOk);
  EXPECT_NE(scene().FindPath("o/o/o/o/o/o/o/o/o/o"), nullptr);
  std::string wide = R"({"objects": [)";
  // A comma goes before every element but the first, as a trailing one would be invalid JSON.
  for (int i = 0; i < 20000; ++i)
    wide += (i ? "," : "") + std::string(R"({"name": "w", "children": [{"name": "c"}]})");
  wide += "]}";
  Load(wide);
  // Only the parents are roots, so 40000 objects give 20000 here; the chain loaded before has been
  // replaced, not added to.
  EXPECT_EQ(scene().roots().size(), 20000u);
}

}  // namespace
}  // namespace pl
