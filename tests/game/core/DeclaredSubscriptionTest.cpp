// Subscriptions declared with Fields::Listen are made while the component is enabled and gone
// otherwise, whatever takes it out of play.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "support/World.h"

namespace pl {

// Loads four small objects whose component records each event it hears in this shared list, then
// enables, disables or destroys them and raises CarMoved to see who still listens. The list is
// global because its entries must outlive components that are destroyed during a test. Entries are
// compared in order, so the tests also pin down the order of subscription. Loading already writes
// to the list, which is why it is cleared before the part being measured.
std::vector<std::string> g_subscriberHeard;

// Hears CarMoved and StopGame; `onCarMoved` lets a case act from inside its own handler.
class DeclaredSubscriber : public Component {
 public:
  // Makes the component raise StopGame from its own OnEnable, to show which subscriptions exist at
  // that moment.
  bool raiseInOnEnable = false;
  std::function<void(DeclaredSubscriber&)> onCarMoved;
  static void Describe(Fields<DeclaredSubscriber>& f) {
    f.Field("raiseInOnEnable", &DeclaredSubscriber::raiseInOnEnable);
    f.Listen(Events::CarMoved, &DeclaredSubscriber::CarMoved);
    f.Listen(Events::StopGame, &DeclaredSubscriber::StopGame);
  }
  void OnEnable() override {
    if (raiseInOnEnable) EventManager::Trigger(Events::StopGame);
  }
  void CarMoved() {
    // Recorded before the hook runs, so a component that disables or destroys itself in the hook
    // still appears for that event.
    g_subscriberHeard.push_back(name() + ":CarMoved");
    if (onCarMoved) onCarMoved(*this);
  }
  void StopGame() { g_subscriberHeard.push_back(name() + ":StopGame"); }
};
// Registers the type under its name, which lets the JSON scene below create it.
PL_COMPONENT(DeclaredSubscriber)

namespace {

using Heard = std::vector<std::string>;

// Throws on a wrong path, so a mistyped name fails the test with that path in the message instead
// of dereferencing null.
SceneObject& Obj(Scene& scene, const char* path) {
  SceneObject* o = scene.FindPath(path);
  if (!o) throw std::runtime_error(std::string("no object ") + path);
  return *o;
}
DeclaredSubscriber& Sub(Scene& scene, const char* path) {
  return *Obj(scene, path).GetComponent<DeclaredSubscriber>();
}

constexpr const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "DeclaredSubscriber"}]},
  {"name": "B", "components": [{"type": "DeclaredSubscriber"}]},
  {"name": "Off", "components": [{"type": "DeclaredSubscriber", "enabled": false}]},
  {"name": "Early", "components": [{"type": "DeclaredSubscriber", "raiseInOnEnable": true}]}
]})";

class DeclaredSubscriptions : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    Load(kScene);
    // Early raises StopGame while the scene loads, so the list is not empty at this point.
    g_subscriberHeard.clear();
  }
  void TearDown() override {
    World::TearDown();
    g_subscriberHeard.clear();
  }
  // This member hides the free function of the same name, so the call needs the pl:: qualifier to
  // reach the version that takes a scene.
  DeclaredSubscriber& Sub(const char* path) { return pl::Sub(scene(), path); }
};

TEST_F(DeclaredSubscriptions, AreMadeBeforeOnEnableRunsAndOnlyForEnabledComponents) {
  // Early's OnEnable raised StopGame while A and B were already subscribed, and Early itself
  // heard it too.
  SceneManager::UnloadAll();
  // The fixture has already loaded the scene once. After the unload the list is emptied again, so
  // it holds what the second load raises and nothing else.
  g_subscriberHeard.clear();
  Load(kScene);
  // The order follows the objects in the file. Off is disabled and so missing here, and the count
  // of 3 below leaves it out as well.
  EXPECT_EQ(g_subscriberHeard, (Heard{"A:StopGame", "B:StopGame", "Early:StopGame"}));
  EXPECT_EQ(EventManager::ListenerCount(Events::CarMoved), 3u);
}

struct Case {
  const char* name;
  std::function<void(Scene&)> act;  // the scene runs one frame afterwards
  Heard heardOnRaise;               // what one CarMoved raise reaches afterwards
  size_t listeners;                 // CarMoved registrations afterwards
};

class DeclaredSubscriptionCases : public DeclaredSubscriptions,
                                  public ::testing::WithParamInterface<Case> {};

TEST_P(DeclaredSubscriptionCases, OneRaiseReachesExactlyTheEnabledComponents) {
  GetParam().act(scene());
  Step();
  // Cleared after the change and its frame, so the single raise below is all that gets compared.
  g_subscriberHeard.clear();
  EventManager::Trigger(Events::CarMoved);
  EXPECT_EQ(g_subscriberHeard, GetParam().heardOnRaise);
  // Counting registrations catches what the heard list cannot: one that was left behind but no
  // longer reaches a component.
  EXPECT_EQ(EventManager::ListenerCount(Events::CarMoved), GetParam().listeners);
}

// The empty first argument leaves the suite without a prefix. The last argument names each test
// after its case, so case names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , DeclaredSubscriptionCases,
    ::testing::Values(
        Case{"Enabled", [](Scene&) {}, {"A:CarMoved", "B:CarMoved", "Early:CarMoved"}, 3},
        Case{"EnablingLate",
             [](Scene& t) { Sub(t, "Off").SetEnabled(true); },
             {"A:CarMoved", "B:CarMoved", "Early:CarMoved", "Off:CarMoved"},
             4},
        Case{"Disabled",
             [](Scene& t) { Sub(t, "A").SetEnabled(false); },
             {"B:CarMoved", "Early:CarMoved"},
             2},
        Case{"DisabledAndEnabledAgainSubscribesOnce",
             [](Scene& t) {
               Sub(t, "A").SetEnabled(false);
               Sub(t, "A").SetEnabled(true);
               // Enabling what is already enabled must not subscribe again, so the count stays at
               // 3. Having left and rejoined, A is now heard last.
               Sub(t, "A").SetEnabled(true);
             },
             {"B:CarMoved", "Early:CarMoved", "A:CarMoved"},
             3},
        Case{"ObjectDeactivated",
             [](Scene& t) { Obj(t, "B").SetActive(false); },
             {"A:CarMoved", "Early:CarMoved"},
             2},
        Case{"DestroyedWhileEnabled",
             [](Scene& t) { t.Destroy(Obj(t, "A")); },
             {"B:CarMoved", "Early:CarMoved"},
             2},
        Case{"ComponentDestroyedWhileEnabled",
             [](Scene& t) { t.Destroy(Sub(t, "B")); },
             {"A:CarMoved", "Early:CarMoved"},
             2},
        Case{"SceneUnloaded", [](Scene&) { SceneManager::UnloadAll(); }, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeclaredSubscriptions, AHandlerMayDisableItselfDuringItsOwnEvent) {
  // A drops its subscription while the event is still being handed out, which must not make B or
  // Early miss their turn.
  Sub("A").onCarMoved = [](DeclaredSubscriber& self) { self.SetEnabled(false); };
  EventManager::Trigger(Events::CarMoved);
  // The dispatch under way runs the list it started with.
  EXPECT_EQ(g_subscriberHeard, (Heard{"A:CarMoved", "B:CarMoved", "Early:CarMoved"}));
  g_subscriberHeard.clear();
  EventManager::Trigger(Events::CarMoved);
  EXPECT_EQ(g_subscriberHeard, (Heard{"B:CarMoved", "Early:CarMoved"}));
}

TEST_F(DeclaredSubscriptions, AHandlerMayRaiseItsOwnEventAgain) {
  int depth = 0;
  Sub("A").onCarMoved = [&depth](DeclaredSubscriber&) {
    // The counter lets the first call alone raise the event again; without it A would call itself
    // without end.
    if (depth++ == 0) EventManager::Trigger(Events::CarMoved);
  };
  EventManager::Trigger(Events::CarMoved);
  // The inner raise runs to its end before the outer one goes on. The outer reaches A, whose
  // handler starts the inner: A, B, Early. Then the outer continues with B and Early, six entries
  // in all.
  EXPECT_EQ(g_subscriberHeard, (Heard{"A:CarMoved", "A:CarMoved", "B:CarMoved", "Early:CarMoved",
                                      "B:CarMoved", "Early:CarMoved"}));
  EXPECT_EQ(EventManager::ListenerCount(Events::CarMoved), 3u);
}

TEST_F(DeclaredSubscriptions, AHandlerMayDestroyItsOwnObject) {
  // B's object is destroyed while its own handler is still running. The frame stepped after the
  // raise comes before the check that B is gone from both the heard list and the count.
  Sub("B").onCarMoved = [](DeclaredSubscriber& self) { self.scene().Destroy(self.gameObject()); };
  EventManager::Trigger(Events::CarMoved);
  Step();
  g_subscriberHeard.clear();
  EventManager::Trigger(Events::CarMoved);
  EXPECT_EQ(g_subscriberHeard, (Heard{"A:CarMoved", "Early:CarMoved"}));
  EXPECT_EQ(EventManager::ListenerCount(Events::CarMoved), 2u);
}

}  // namespace
}  // namespace pl
