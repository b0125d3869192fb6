/*
 * Exercises the event table through its static calls: handlers are registered under a name, raised
 * by that name and removed by target and member or by key. Tests on the Bus fixture register plain
 * recorders that append labels to one shared list, so the list's content and order show which
 * handlers ran. The BusComponents tests do the same with scene components that register and
 * unregister as they are enabled and disabled. Because the table outlives a test, whatever a test
 * registers has to be taken out again before the objects behind it die.
 */
#include "game/core/EventManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"
#include "support/World.h"

namespace pl {
namespace {

using Heard = std::vector<std::string>;

// A subscriber that writes its label into a shared log each time one of its handlers runs; the
// optional hooks let a test act from inside a dispatch.
struct Recorder {
  std::string label;
  // Not owned. The fixture declares its list before the recorders, so the list is destroyed after
  // them.
  Heard* heard;
  std::function<void()> during;
  void Hit() {
    // The label goes in before the hook runs, so a handler that throws or raises another event is
    // still listed ahead of what it causes.
    heard->push_back(label);
    if (during) during();
  }
  // Does not run the hook; the suffix tells the two members of one recorder apart in the list.
  void Other() { heard->push_back(label + ".other"); }
};

class Bus : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsole(false); }
  void TearDown() override {
    // The table outlives the test; leave nothing that points at this test's recorders.
    for (const auto& [name, handler] : _registered) EventManager::StopListening(name, handler);
    Trace::StopCapture();
  }

  // Recorders are held by pointer because the table keeps their addresses; growing the vector must
  // not move them.
  Recorder& Make(std::string label) {
    _recorders.push_back(std::make_unique<Recorder>(Recorder{std::move(label), &heard, {}}));
    return *_recorders.back();
  }
  // Registers the pair and notes an equal handler for TearDown. Tests that register directly on
  // EventManager would have to clean up themselves.
  void Listen(const std::string& name, Recorder& r, void (Recorder::*member)() = &Recorder::Hit) {
    EventManager::StartListening(name, &r, member);
    _registered.emplace_back(name, EventHandler::Member(&r, member));
  }
  void ListenKey(const std::string& name, const void* key, std::string label) {
    EventManager::StartListening(name, key, [this, label] { heard.push_back(label); });
    // A callable is identified by its key alone, so an empty function is enough to find it again
    // for removal.
    _registered.emplace_back(name, EventHandler::Callable(key, nullptr));
  }
  // Returns the labels from this one raise. If a handler throws, the return is never reached and
  // the caller has to read the list itself.
  Heard Raise(const std::string& name) {
    heard.clear();
    EventManager::Trigger(name);
    return heard;
  }

  Heard heard;

 private:
  std::vector<std::unique_ptr<Recorder>> _recorders;
  // Holds one entry per registration, duplicates included, because one stop removes just one of
  // two equal handlers.
  std::vector<std::pair<std::string, EventHandler>> _registered;
};

// Registrations and removals by (target, member) pair, read back through the next raise.
TEST_F(Bus, RegistrationArithmetic) {
  struct Op {
    char kind;   // '+' StartListening, '-' StopListening
    int target;  // recorder a, b or c (0, 1, 2); 3 and 4 are callable keys
    bool other;  // the Other member instead of Hit
  };
  struct Case {
    const char* what;
    std::vector<Op> ops;
    Heard expected;
  };
  // Each expected list is what one raise yields after the operations. In the third row a, b, a
  // minus one a gives "a", "b": the later a goes. Removing the earlier one would give "b", "a".
  const std::vector<Case> cases = {
      {"a duplicate registration runs twice", {{'+', 0, false}, {'+', 0, false}}, {"a", "a"}},
      {"one stop removes one of two", {{'+', 0, false}, {'+', 0, false}, {'-', 0, false}}, {"a"}},
      {"the last equal registration is removed",
       {{'+', 0, false}, {'+', 1, false}, {'+', 0, false}, {'-', 0, false}},
       {"a", "b"}},
      {"removing the only one drops the name", {{'+', 0, false}, {'-', 0, false}}, {}},
      {"a second stop is ignored", {{'+', 0, false}, {'-', 0, false}, {'-', 0, false}}, {}},
      {"stop on an absent name is ignored", {{'-', 0, false}}, {}},
      {"same member, other target stays", {{'+', 0, false}, {'-', 1, false}}, {"a"}},
      {"same target, other member stays", {{'+', 0, false}, {'-', 0, true}}, {"a"}},
      {"members of one target are told apart",
       {{'+', 0, false}, {'+', 0, true}, {'-', 0, false}},
       {"a.other"}},
      {"registration order is kept",
       {{'+', 2, false}, {'+', 0, false}, {'+', 1, false}},
       {"c", "a", "b"}},
      {"a callable is removed by its key",
       {{'+', 3, false}, {'+', 4, false}, {'-', 3, false}},
       {"k4"}},
      {"a key and a member pair are different handlers",
       {{'+', 0, false}, {'+', 3, false}, {'-', 3, false}},
       {"a"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh name per row keeps handlers left over from earlier rows out of this one, as they
    // stay registered until TearDown.
    const std::string name = "Arithmetic" + std::to_string(n++);
    Recorder* r[] = {&Make("a"), &Make("b"), &Make("c")};
    // Just the addresses matter, so the values are left unset and never read.
    int keys[2];
    for (const Op& op : c.ops) {
      void (Recorder::*member)() = op.other ? &Recorder::Other : &Recorder::Hit;
      if (op.target >= 3) {
        // Targets 3 and 4 map to keys 0 and 1, while their labels keep the target number, "k3" and
        // "k4".
        const void* key = &keys[op.target - 3];
        if (op.kind == '+') {
          ListenKey(name, key, "k" + std::to_string(op.target));
        } else {
          EventManager::StopListening(name, key);
        }
      } else if (op.kind == '+') {
        Listen(name, *r[op.target], member);
      } else {
        EventManager::StopListening(name, r[op.target], member);
      }
    }
    EXPECT_EQ(Raise(name), c.expected);
    EXPECT_EQ(EventManager::ListenerCount(name), c.expected.size());
    // A name whose last handler is gone must leave the table, not stay with an empty list.
    EXPECT_EQ(EventManager::Contains(name), !c.expected.empty());
  }
}

TEST_F(Bus, AHandlerThatUnregistersDuringADispatchFinishesItAndMissesTheNextRaise) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  Recorder& c = Make("c");
  // The handler removes itself while the dispatch is standing on it. Were the list edited in
  // place, c would slide into b's slot and could be passed over.
  b.during = [&] { EventManager::StopListening("SelfRemoval", &b, &Recorder::Hit); };
  Listen("SelfRemoval", a);
  Listen("SelfRemoval", b);
  Listen("SelfRemoval", c);
  EXPECT_EQ(Raise("SelfRemoval"), (Heard{"a", "b", "c"}));
  EXPECT_EQ(Raise("SelfRemoval"), (Heard{"a", "c"}));
}

TEST_F(Bus, RemovingEveryHandlerMidDispatchStillRunsTheListThatWasLookedUp) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  Recorder& c = Make("c");
  // After b runs, the name has no handlers left and drops out of the table while its dispatch is
  // still under way, yet c must still be called.
  b.during = [&] {
    for (Recorder* r : {&a, &b, &c}) EventManager::StopListening("ClearAll", r, &Recorder::Hit);
  };
  Listen("ClearAll", a);
  Listen("ClearAll", b);
  Listen("ClearAll", c);
  EXPECT_EQ(Raise("ClearAll"), (Heard{"a", "b", "c"}));
  EXPECT_FALSE(EventManager::Contains("ClearAll"));
  EXPECT_EQ(Raise("ClearAll"), Heard{});
}

TEST_F(Bus, AHandlerRegisteredDuringADispatchRunsFromTheNextRaiseOn) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  Recorder& late = Make("late");
  Recorder& elsewhere = Make("elsewhere");
  // Limits the hook to the first raise; otherwise the second raise would register late and
  // elsewhere again and TearDown would have more to undo.
  bool once = true;
  a.during = [&] {
    if (!once) return;
    once = false;
    Listen("Growing", late);
    // Adding a different name changes the table itself, not just the list being run, so the
    // dispatch must not depend on the table staying put.
    Listen("GrowingOther", elsewhere);
  };
  Listen("Growing", a);
  Listen("Growing", b);
  EXPECT_EQ(Raise("Growing"), (Heard{"a", "b"}));
  EXPECT_EQ(Raise("Growing"), (Heard{"a", "b", "late"}));
  EXPECT_EQ(Raise("GrowingOther"), (Heard{"elsewhere"}));
}

TEST_F(Bus, AThrowingHandlerEndsTheDispatchReachesTheRaiserAndLeavesTheTable) {
  Recorder& a = Make("a");
  Recorder& thrower = Make("thrower");
  Recorder& c = Make("c");
  bool fail = true;
  thrower.during = [&] {
    if (fail) throw std::runtime_error("handler failed");
  };
  Listen("Throwing", a);
  Listen("Throwing", thrower);
  Listen("Throwing", c);
  // Raise is not used here because the exception would skip its return; the list is cleared by
  // hand and read after the throw.
  heard.clear();
  EXPECT_THROW(EventManager::Trigger("Throwing"), std::runtime_error);
  EXPECT_EQ(heard, (Heard{"a", "thrower"}));
  // The exception ends the run but unregisters nobody, so with the fault switched off the next
  // raise reaches all three.
  EXPECT_EQ(EventManager::ListenerCount("Throwing"), 3u);
  fail = false;
  EXPECT_EQ(Raise("Throwing"), (Heard{"a", "thrower", "c"}));
}

TEST_F(Bus, ANestedRaiseRunsToCompletionBeforeTheNextOuterHandler) {
  LogCapture log;
  Recorder& outer1 = Make("outer1");
  Recorder& outer2 = Make("outer2");
  Recorder& inner = Make("inner");
  int depth = 0;
  outer1.during = [&] {
    // The same name again as well, once, from inside its own dispatch.
    if (depth++ == 0) EventManager::Trigger("Outer");
    EventManager::Trigger("Inner");
  };
  Listen("Outer", outer1);
  Listen("Outer", outer2);
  Listen("Inner", inner);
  // The nested Outer raise gives outer1, inner, outer2 in full. Then the first outer1 raises
  // Inner, and last the first raise moves on to its own outer2.
  EXPECT_EQ(Raise("Outer"), (Heard{"outer1", "outer1", "inner", "outer2", "inner", "outer2"}));
  std::vector<std::string> calls;
  for (const LogLine& l : log.lines) calls.push_back(l.text);
  // Comparing the whole capture shows one line per raise, written before the handlers run: both
  // Outer lines come ahead of the first Inner line.
  EXPECT_EQ(calls, (std::vector<std::string>{"Call Outer event.", "Call Outer event.",
                                             "Call Inner event.", "Call Inner event."}));
}

TEST_F(Bus, EveryRaiseLogsAndTracesAndAnUnknownNameDoesNothingElse) {
  LogCapture log;
  Trace::StartCapture();
  Recorder& a = Make("a");
  Listen("Known", a);
  EXPECT_EQ(Raise("NobodyListensToThis"), Heard{});
  EXPECT_FALSE(EventManager::Contains("NobodyListensToThis"));
  EXPECT_EQ(Raise("Known"), (Heard{"a"}));
  // Exactly two lines for two raises also shows that an unknown name brings no extra warning.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Info);
  EXPECT_EQ(log.lines[0].text, "Call NobodyListensToThis event.");
  EXPECT_EQ(log.lines[1].text, "Call Known event.");
  std::vector<std::string> events;
  // The capture may hold records of other kinds, so just the event records are counted.
  for (const std::string& record : Trace::Captured()) {
    if (record.find("\"kind\":\"event\"") != std::string::npos) events.push_back(record);
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find("\"name\":\"NobodyListensToThis\""), std::string::npos) << events[0];
  EXPECT_NE(events[1].find("\"name\":\"Known\""), std::string::npos) << events[1];
}

TEST_F(Bus, ADevelopmentBuildWarnsOnceWhenAGameEventIsRaisedUnheard) {
#ifdef NDEBUG
  GTEST_SKIP() << "only development builds warn";
#endif
  // Which names have been warned about is remembered across raises, so it is reset here; an
  // earlier raise of this name in the process would otherwise swallow the warning.
  EventManager::ForgetUnheardWarnings();
  LogCapture log;
  const std::string unheard = "NoVideoAdsDialog was raised but nothing listens to it";
  Raise(std::string(Events::NoVideoAdsDialog));
  Raise(std::string(Events::NoVideoAdsDialog));
  // Two raises with no listener, one warning.
  EXPECT_EQ(log.Count(unheard), 1u);
  bool warned = false;
  for (const LogLine& l : log.lines) warned = warned || l.level == LogLevel::Warning;
  EXPECT_TRUE(warned);

  // Heard, or not one of the game's events: no warning.
  Recorder& a = Make("a");
  Listen(std::string(Events::RefreshPlate), a);
  // Drops the earlier warning so that the loop below judges just the two raises that follow.
  log.Clear();
  EXPECT_EQ(Raise(std::string(Events::RefreshPlate)), (Heard{"a"}));
  Raise("NobodyListensToThis");
  for (const LogLine& l : log.lines) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

TEST_F(Bus, NamesAreExactAndCaseSensitiveWhateverTheirLength) {
  Recorder& shortName = Make("short");
  Recorder& longName = Make("long");
  // The last check raises the same letters with one fewer, 299 against 300, so a comparison that
  // stopped at a fixed length would be caught.
  const std::string longer(300, 'x');  // beyond the log's stack buffer too
  Listen("CarMoved", shortName);
  Listen(longer, longName);
  EXPECT_EQ(Raise("carmoved"), Heard{});
  EXPECT_EQ(Raise("CarMoved "), Heard{});
  EXPECT_EQ(Raise("CarMoved"), (Heard{"short"}));
  EXPECT_EQ(Raise(longer), (Heard{"long"}));
  EXPECT_EQ(Raise(longer.substr(1)), Heard{});
}

TEST_F(Bus, ManyNamesStayReachableWhileOthersComeAndGo) {
  // Names that share prefixes and lengths, the empty name and long ones, so lookups collide.
  std::vector<std::string> names = {""};
  for (int i = 0; i < 300; ++i) {
    // The trailing number makes names unique while prefix and length repeat: 0 gives "0", 1 gives
    // "Refreshx1" and 82 gives "Refresh82", since 82 % 41 is 0.
    names.push_back((i % 3 ? "Refresh" : "") + std::string(static_cast<size_t>(i % 41), 'x') +
                    std::to_string(i));
  }
  std::vector<int> keys(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    ListenKey(names[i], &keys[i], names[i]);
    // This address is also the next name's first key. That does no harm because keys are compared
    // within one name, and the pointer is never read through.
    ListenKey(names[i], &keys[i] + 1, "second");  // a second registration under the same name
  }
  std::vector<bool> present(names.size(), true);
  // Remove in a scrambled order, checking every name after each removal.
  for (size_t step = 0; step < names.size() * 2 / 3; ++step) {
    // 97 shares no factor with the 301 names, so the 200 steps hit 200 different ones (13, 110,
    // 207, 3 and so on) and leave 101 registered for the final pass.
    size_t victim = (step * 97 + 13) % names.size();
    if (!present[victim]) continue;
    EventManager::StopListening(names[victim], &keys[victim]);
    EventManager::StopListening(names[victim], &keys[victim] + 1);
    present[victim] = false;
    for (size_t i = 0; i < names.size(); ++i) {
      // Every name is counted after each removal, so one that makes another name unreachable is
      // reported with the victim that caused it.
      ASSERT_EQ(EventManager::ListenerCount(names[i]), present[i] ? 2u : 0u)
          << "after removing \"" << names[victim] << "\", name \"" << names[i] << "\"";
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // Both labels must come back in registration order, which shows that the surviving lists kept
    // their content and not merely their length.
    EXPECT_EQ(Raise(names[i]), present[i] ? (Heard{names[i], "second"}) : Heard{}) << names[i];
  }
}

// Components follow the convention: register when enabled, unregister when disabled.
class BusListener : public Component {
 public:
  // Static because the scene creates these components from their type name, leaving the test no
  // chance to hand over a pointer first.
  static inline Heard* heard = nullptr;
  // Switched off by a test to leave a registration behind whose target is gone.
  bool unregisterOnDisable = true;
  void OnEnable() override {
    EventManager::StartListening("ComponentEvent", this, &BusListener::Heard_);
  }
  void OnDisable() override {
    if (unregisterOnDisable)
      EventManager::StopListening("ComponentEvent", this, &BusListener::Heard_);
  }
  void Heard_() { heard->push_back(gameObject().name()); }
};
// Lets the scene text below create the component by its type name.
PL_COMPONENT(BusListener)

class BusComponents : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    // Each test has its own fixture object, so the pointer is set anew before any scene is loaded.
    BusListener::heard = &heard;
  }
  Heard Raise() {
    heard.clear();
    EventManager::Trigger("ComponentEvent");
    return heard;
  }
  Heard heard;
};

TEST_F(BusComponents, AnInactiveSubscriberHearsNothingAndTheSceneChangeUnregistersAll) {
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "BusListener"}]},
    {"name": "B", "components": [{"type": "BusListener"}]}
  ]})");
  EXPECT_EQ(Raise(), (Heard{"A", "B"}));
  Obj("A").SetActive(false);
  EXPECT_EQ(Raise(), (Heard{"B"}));
  Obj("A").SetActive(true);
  // Enabling A again registers it at the end, behind B.
  EXPECT_EQ(Raise(), (Heard{"B", "A"}));
  // Unloading disables both components, and their own unregistering empties the entry.
  SceneManager::UnloadAll();
  EXPECT_FALSE(EventManager::Contains("ComponentEvent"));
}

TEST_F(BusComponents, ATargetDestroyedWithoutUnregisteringIsSkipped) {
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "BusListener"}]},
    {"name": "B", "components": [{"type": "BusListener"}]}
  ]})");
  BusListener* a = Obj("A").GetComponent<BusListener>();
  a->unregisterOnDisable = false;
  scene().Destroy(Obj("A"));
  // The step lets the destruction take effect before the raise; A's registration is still in the
  // table by then.
  Step();
  // A's handler must be passed over without being called, and B behind it must still run.
  EXPECT_EQ(Raise(), (Heard{"B"}));
  // The next change to the entry sweeps the dead registration out with it.
  SceneManager::UnloadAll();
  EXPECT_FALSE(EventManager::Contains("ComponentEvent"));
}

TEST_F(BusComponents, ASceneStillLoadedAtExitUnregistersCleanly) {
  // A fresh process, so the table is created after the scene manager and, were it an ordinary
  // static, destroyed before the scene that unregisters through it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The scene is loaded in the child process, and std::exit runs static destructors there, so the
  // scene goes down during exit. Code 0 means that the unregistering still found a live table.
  EXPECT_EXIT(
      {
        Load(R"({"objects": [{"name": "A", "components": [{"type": "BusListener"}]}]})");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pl
