/*
 * Checks which trigger callbacks a physics step delivers, to whom and in what order. Most
 * situations are rows of a table: a scene in JSON and a list of scripted steps, where an optional
 * action changes the scene, one step runs and the recorded lines must match exactly. State carries
 * over between the steps of a row, while a new row loads a new scene. Separate tests cover a
 * falling dynamic body and callbacks that throw, deactivate or destroy. Two small components
 * defined here cause that trouble, and ContactRecorder supplies the lines that are compared.
 */
#include <functional>
#include <string>

#include "ContactRecorder.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace pl {

// Throws from every trigger callback: the step must log it and go on.
class ThrowingTrigger : public Component {
 public:
  // The text reappears in the log line that the throwing test looks for.
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
  void OnTriggerStay(Collider&) override { throw std::runtime_error("boom"); }
};
PL_COMPONENT(ThrowingTrigger)

// Deactivates the other collider's object, or destroys its own, when something enters.
class DisruptiveTrigger : public Component {
 public:
  // Both flags are off by default, so a scene turns on just the disruption it needs.
  bool deactivateOther = false;
  bool destroySelf = false;
  // Ties the JSON field names to the members; the scene text in the last test sets them by these
  // names.
  static void Describe(Fields<DisruptiveTrigger>& f) {
    f.Field("deactivateOther", &DisruptiveTrigger::deactivateOther);
    f.Field("destroySelf", &DisruptiveTrigger::destroySelf);
  }
  // Both actions happen in the middle of the step's reporting, while other listeners of the same
  // contact may still be waiting to hear.
  void OnTriggerEnter(Collider& other) override {
    if (deactivateOther) other.gameObject().SetActive(false);
    if (destroySelf) scene().Destroy(gameObject());
  }
};
PL_COMPONENT(DisruptiveTrigger)

namespace {

using test::Heard;

// Looks in the scene that is active at the time of the call, so table actions can be written
// before their scene exists. A wrong path throws with its name instead of returning null.
SceneObject& At(std::string_view path) {
  SceneObject* o = SceneManager::ActiveScene()->FindPath(path);
  if (!o) throw std::runtime_error("no object " + std::string(path));
  return *o;
}
void Place(std::string_view path, Vec3 p) {
  At(path).transform().SetPosition(p);
}
void Activate(std::string_view path, bool on) {
  At(path).SetActive(on);
}

struct Script {
  // May be empty, in which case the step runs on an unchanged scene.
  std::function<void()> before;  // runs before the step
  Heard heard;                   // what the step reports, in order
};
struct TriggerCase {
  const char* name;
  const char* objects;  // scene objects, JSON
  // One entry is one physics step, and it continues from where the entry before it left the scene.
  std::vector<Script> steps;
};

// Recorders on every object; objects are listed in the order they report within a pair.
constexpr const char* kZoneAndMover = R"(
  {"name": "Zone", "tag": "Zone", "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
  {"name": "Mover", "tag": "Mover", "transform": {"position": [-5, 0, 0]}, "components": [
    {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "ContactRecorder"}]})";

// One contact gives two lines, since both objects have a recorder; each listener names the other
// side and the other side's tag.
const Heard kEnter = {"Zone:TriggerEnter:Mover(Mover)", "Mover:TriggerEnter:Zone(Zone)"};
const Heard kStay = {"Zone:TriggerStay:Mover(Mover)", "Mover:TriggerStay:Zone(Zone)"};
const Heard kExit = {"Zone:TriggerExit:Mover(Mover)", "Mover:TriggerExit:Zone(Zone)"};

// Builds the table. Its actions capture nothing and find objects by path when run, so a row's
// objects must use the names its actions mention.
std::vector<TriggerCase> Cases() {
  // The mover lands on the zone's centre with a single jump, so enter is due on the very next
  // step.
  auto in = [] { Place("Mover", {0, 0, 0}); };
  auto out = [] { Place("Mover", {-5, 0, 0}); };
  return {
      {"enter on the first step, a stay per step, exit on the first step apart",
       kZoneAndMover,
       {{in, kEnter}, {nullptr, kStay}, {nullptr, kStay}, {out, kExit}, {nullptr, {}}}},
      {"two triggers over one body each report on their own",
       R"({"name": "A", "tag": "Zone", "transform": {"position": [-1, 0, 0]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
          {"name": "B", "tag": "Zone", "transform": {"position": [1, 0, 0]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
          {"name": "Mover", "tag": "Mover", "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
            {"type": "ContactRecorder"}]})",
       {{nullptr,
         {"A:TriggerEnter:Mover(Mover)", "Mover:TriggerEnter:A(Zone)",
          "B:TriggerEnter:Mover(Mover)", "Mover:TriggerEnter:B(Zone)"}},
        {[] {
           // A covers x from -2 to 0 and B from 0 to 2. At 0 the mover overlaps both; here it
           // spans -2.1 to -1.1, which leaves B but is still inside A.
           Place("Mover", {-1.6f, 0, 0});
         },
         {"A:TriggerStay:Mover(Mover)", "Mover:TriggerStay:A(Zone)", "B:TriggerExit:Mover(Mover)",
          "Mover:TriggerExit:B(Zone)"}}}},
      {"a deactivated trigger leaves without exit and enters again when reactivated",
       kZoneAndMover,
       {{in, kEnter},
        {[] { Activate("Zone", false); }, {}},
        {nullptr, {}},
        {[] { Activate("Zone", true); }, kEnter}}},
      {"a deactivated body leaves without exit too",
       kZoneAndMover,
       {{in, kEnter}, {[] { Activate("Mover", false); }, {}}, {out, {}}}},
      {"a trigger against a trigger reports when one side has a rigidbody",
       R"({"name": "Zone", "tag": "Zone", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
          {"name": "Mover", "tag": "Mover", "transform": {"position": [-5, 0, 0]}, "components": [
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "SphereCollider", "isTrigger": true}, {"type": "ContactRecorder"}]})",
       {{in, kEnter}, {nullptr, kStay}, {out, kExit}}},
      {"two static objects never report, triggers or not",
       R"({"name": "Zone", "tag": "Zone", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
          {"name": "Zone2", "tag": "Zone", "transform": {"position": [0.5, 0, 0]}, "components": [
            {"type": "SphereCollider", "isTrigger": true}, {"type": "ContactRecorder"}]},
          {"name": "Wall", "tag": "Wall", "components": [
            {"type": "BoxCollider", "size": [1, 3, 1]}, {"type": "ContactRecorder"}]})",
       {{nullptr, {}},
        {nullptr, {}},
        {[] {
           // The wall still overlaps the zone after this move. Moving a collider without a
           // rigidbody must not make two static objects report.
           Place("Wall", {0.2f, 0, 0});
         },
         {}}}},
      {"a child collider reports to its own object and to its rigidbody's, never to its siblings",
       R"({"name": "Zone", "tag": "ParkingZone", "transform": {"position": [0, 0, 3]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
          {"name": "Car", "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "ContactRecorder"}],
           "children": [
            {"name": "Body", "tag": "Player", "components": [
              {"type": "BoxCollider", "size": [1, 1, 2]}, {"type": "ContactRecorder"}]},
            {"name": "Marker", "tag": "FrontParkingZone", "transform": {"position": [0, 0, 1.3]},
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]},
                            {"type": "ContactRecorder"}]}]})",
       {{nullptr, {}},
        {[] {
           // The zone begins at z = 2. The marker, now centred at 0.7 + 1.3 = 2, reaches 2.15 and
           // is in, while the body's front is at 1.7 and still outside.
           Place("Car", {0, 0, 0.7f});
         },
         {"Zone:TriggerEnter:Marker(FrontParkingZone)", "Marker:TriggerEnter:Zone(ParkingZone)",
          "Car:TriggerEnter:Zone(ParkingZone)"}},
        {[] {
           // The body's front is now at 2.5, so it enters while the marker stays. The car hears
           // both colliders, but Body and Marker hear nothing of each other's contacts.
           Place("Car", {0, 0, 1.5f});
         },
         {"Zone:TriggerEnter:Body(Player)", "Body:TriggerEnter:Zone(ParkingZone)",
          "Car:TriggerEnter:Zone(ParkingZone)", "Zone:TriggerStay:Marker(FrontParkingZone)",
          "Marker:TriggerStay:Zone(ParkingZone)", "Car:TriggerStay:Zone(ParkingZone)"}}}},
      {"a body's own collider and its child's each report from where they are",
       R"({"name": "Zone", "tag": "Zone", "transform": {"position": [0, 0, 40]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 6]},
            {"type": "ContactRecorder"}]},
          {"name": "Car", "tag": "Player", "transform": {"position": [0, 0, -20]}, "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1.8, 1, 4]}],
           "children": [
            {"name": "Nose", "tag": "Nose", "transform": {"position": [0, 0, 1.8]},
             "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]}]})",
       {{nullptr, {}},
        {[] {
           // The zone covers z from 37 to 43. The car's box spans 38 to 42 and the nose sits at
           // 41.8, so both are in. Only the zone has a recorder, which leaves one line per
           // collider.
           Place("Car", {0, 0, 40});
         },
         {"Zone:TriggerEnter:Car(Player)", "Zone:TriggerEnter:Nose(Nose)"}},
        {[] {
           // A jump clear of the zone must end both contacts in the same step.
           Place("Car", {0, 0, 60});
         },
         {"Zone:TriggerExit:Car(Player)", "Zone:TriggerExit:Nose(Nose)"}},
        {[] {
           // The car's box spans 42 to 46 and overlaps the zone, but the nose at 45.8 is beyond
           // it. A nose tested at the car's own position, 44 ± 0.1, would be outside as well, so
           // the silence is about its own small box and not the car's.
           Place("Car", {0, 0, 44});
         },
         {"Zone:TriggerEnter:Car(Player)"}}}},
      {"a static trigger moved onto a body reports as well",
       kZoneAndMover,
       {{nullptr, {}},
        {[] {
           // Here the trigger moves and the body stays still; the result must be the same as when
           // the body moves in.
           Place("Zone", {-5, 0, 0});
         },
         kEnter},
        {nullptr, kStay}}},
  };
}

class Triggers : public test::PhysicsTest {};

TEST_F(Triggers, TableOfCases) {
  for (const TriggerCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Loading afresh for each row keeps contacts from one row out of the next.
    Load(std::string(R"({"objects": [)") + c.objects + "]}");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      // An empty std::function throws when called, hence the test before the call.
      if (c.steps[i].before) c.steps[i].before();
      // HeardDuring(1) runs the step itself, so the action above has to come first.
      EXPECT_EQ(HeardDuring(1), c.steps[i].heard) << "step " << i;
    }
  }
}

// The ball overlaps the zone while its centre is within 0.5 + 0.25 = 0.75 of y = 0. Falling from
// 3, it gets there after about 0.68 s and is out at about 0.87 s, which leaves roughly ten steps,
// enough for stays between enter and exit.
TEST_F(Triggers, DynamicBodyFallingThroughReportsEnterStaysAndExit) {
  Load(R"({"objects": [
    {"name": "Zone", "tag": "Zone", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]}, {"type": "ContactRecorder"}]},
    {"name": "Ball", "tag": "Ball", "transform": {"position": [0, 3, 0]}, "components": [
      {"type": "Rigidbody", "mass": 1}, {"type": "SphereCollider", "radius": 0.25}]}
  ]})");
  std::vector<float> heights;
  // Clears lines left from earlier, because this test reads the shared list directly.
  test::g_contacts.clear();
  for (int i = 0; i < 150; ++i) PhysicsSteps();
  // Stops the test here if lines are missing, since front() and back() need a list that is not
  // empty. Three is the least that holds an enter, a stay and an exit.
  ASSERT_GE(test::g_contacts.size(), 3u);
  EXPECT_EQ(test::g_contacts.front(), "Zone:TriggerEnter:Ball(Ball)");
  EXPECT_EQ(test::g_contacts.back(), "Zone:TriggerExit:Ball(Ball)");
  // Covers the lines between first and last. Writing i + 1 < size() avoids subtracting from an
  // unsigned size.
  for (size_t i = 1; i + 1 < test::g_contacts.size(); ++i)
    EXPECT_EQ(test::g_contacts[i], "Zone:TriggerStay:Ball(Ball)");
  // It fell through (nothing solid in the way) and well past the zone.
  EXPECT_LT(Obj("Ball").transform().position().y, -5.0f);
}

// In the zone the throwing component stands before the recorder, so the recorder's lines show that
// an exception does not cut off later components or the other object.
TEST_F(Triggers, ThrowingCallbackIsLoggedAndTheOthersStillHear) {
  LogCapture log;
  Load(R"({"objects": [
    {"name": "Zone", "tag": "Zone", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
      {"type": "ThrowingTrigger"}, {"type": "ContactRecorder"}]},
    {"name": "Mover", "tag": "Mover", "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "ContactRecorder"}]}
  ]})");
  EXPECT_EQ(HeardDuring(1), kEnter);
  EXPECT_EQ(HeardDuring(1), kStay);
  // The log line must name the component, the callback and the object, and carry the exception's
  // text.
  EXPECT_TRUE(log.Contains("ThrowingTrigger.OnTriggerEnter on \"Zone\" failed: boom"));
  EXPECT_TRUE(log.Contains("ThrowingTrigger.OnTriggerStay on \"Zone\" failed: boom"));
}

// Two separate pairs 10 m apart, so neither disturbs the other. Component order matters: Zone's
// recorder comes before its disruptive component and still hears, while Mine's recorder comes
// after and does not.
TEST_F(Triggers, CallbacksMayDeactivateTheOtherSideOrDestroyTheirOwn) {
  Load(R"({"objects": [
    {"name": "Zone", "tag": "Zone", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 2]}, {"type": "ContactRecorder"},
      {"type": "DisruptiveTrigger", "deactivateOther": true}]},
    {"name": "Mover", "tag": "Mover", "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "ContactRecorder"}]},
    {"name": "Zone2", "tag": "Zone", "transform": {"position": [10, 0, 0]}, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactRecorder"}]},
    {"name": "Mine", "tag": "Mine", "transform": {"position": [10, 0, 0]}, "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
      {"type": "DisruptiveTrigger", "destroySelf": true}, {"type": "ContactRecorder"}]}
  ]})");
  // The zone switches the mover off before the mover's side hears; the mine asks for its own
  // destruction, so its later components are passed over.
  EXPECT_EQ(HeardDuring(1),
            (Heard{"Zone:TriggerEnter:Mover(Mover)", "Zone2:TriggerEnter:Mine(Mine)"}));
  // The deactivated mover can still be found by its path, whereas the destroyed mine is gone from
  // the scene once the step is over.
  EXPECT_FALSE(Obj("Mover").activeSelf());
  EXPECT_EQ(scene().FindPath("Mine"), nullptr);
  // Neither pair may report a stay or an exit afterwards, though both ended while overlapping.
  EXPECT_EQ(HeardDuring(3), Heard{});
  // The world must also have dropped both pairs from its own records, not merely kept quiet about
  // them.
  EXPECT_EQ(scene().System<PhysicsWorld>().contactCount(), 0);
}

}  // namespace
}  // namespace pl
