// The course of a level driven through CheckpointManager::Next, as the checkpoint triggers and
// wait points call it: what is shown in each display style, which numbers move it on, and the
// bay opening after the last checkpoint.
#include "game/level/CheckpointManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "support/World.h"

namespace pl {
namespace {

// Three checkpoints and a bay; `arrows` picks the display style.
std::string Course(bool arrows) {
  // The flag is spliced in as text, so one scene serves both styles. Final is written without any
  // active flag, so finding it inactive after loading shows that the manager closed it. Checkpoint
  // 1 carries a red material of its own, which makes a repaint visible.
  return std::string(R"({"objects": [
    {"name": "Checkpoints", "components": [{"type": "CheckpointManager",
       "_checkpoints": ["Checkpoints/Checkpoint 1", "Checkpoints/Checkpoint 2",
                        "Checkpoints/Checkpoint 3"],
       "_firstCheckpoint": {"color": [0, 1, 0]},
       "_secondCheckpoint": {"color": [1, 1, 0]},
       "_finalCheckpoint": "Final",
       "_checkpointArrows": )") +
         (arrows ? "true" : "false") + R"(}],
     "children": [
       {"name": "Checkpoint 1", "components": [{"type": "MeshRenderer", "mesh": "Box",
          "materials": [{"color": [1, 0, 0]}]}]},
       {"name": "Checkpoint 2", "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
       {"name": "Checkpoint 3", "components": [{"type": "MeshRenderer", "mesh": "Box"}]}
     ]},
    {"name": "Final"}
  ]})";
}

class Checkpoints : public test::World {
 protected:
  CheckpointManager& Manager() { return *Obj("Checkpoints").GetComponent<CheckpointManager>(); }
  SceneObject& Checkpoint(int number) {
    return Obj("Checkpoints/Checkpoint " + std::to_string(number));
  }
  MeshRenderer& Renderer(int number) { return *Checkpoint(number).GetComponent<MeshRenderer>(); }
  // Both halves are needed: gate style hides a later checkpoint by disabling its renderer while
  // the object stays active, and arrow style switches the object itself off.
  bool Drawn(int number) {
    return Checkpoint(number).activeInHierarchy() && Renderer(number).enabled();
  }
  Color Look(int number) { return Renderer(number).material(0).color; }
};

TEST_F(Checkpoints, GateStyleDrawsTheCurrentAndTheNextWithTheirLooks) {
  Load(Course(false));
  const Color first{0, 1, 0, 1}, second{1, 1, 0, 1};
  EXPECT_TRUE(Drawn(1));
  EXPECT_TRUE(Drawn(2));
  EXPECT_FALSE(Drawn(3));
  EXPECT_TRUE(Checkpoint(3).activeSelf()) << "gate style keeps every checkpoint object active";
  EXPECT_EQ(Look(1), first);
  EXPECT_EQ(Look(2), second);
  EXPECT_FALSE(Obj("Final").activeSelf());

  // Next() takes the number counted from 1, while currentIndex() counts from 0. Passing 1 moves
  // the pair on to 2 and 3, so 2 changes from the second look to the first, and 3 is drawn for the
  // first time.
  Manager().Next(1);
  EXPECT_FALSE(Checkpoint(1).activeSelf()) << "a passed checkpoint is switched off";
  EXPECT_TRUE(Drawn(2));
  EXPECT_TRUE(Drawn(3));
  EXPECT_EQ(Look(2), first);
  EXPECT_EQ(Look(3), second);

  // Checkpoint 3 is now current and has no successor, so there is nothing to give the second look
  // to. Reaching the last checkpoint is not enough to open the bay; it has to be passed.
  Manager().Next(2);
  EXPECT_TRUE(Drawn(3));
  EXPECT_EQ(Look(3), first);
  EXPECT_FALSE(Obj("Final").activeSelf());
}

TEST_F(Checkpoints, ArrowStyleKeepsOnlyTheCurrentAndTheNextActive) {
  Load(Course(true));
  EXPECT_TRUE(Checkpoint(1).activeSelf());
  EXPECT_TRUE(Checkpoint(2).activeSelf());
  EXPECT_FALSE(Checkpoint(3).activeSelf());
  // The scene gives three colour components, and the comparison expects alpha 1 for the one left
  // out. Green here would mean that _firstCheckpoint had been applied.
  const Color own{1, 0, 0, 1};
  EXPECT_EQ(Look(1), own) << "arrow style changes no material";

  Manager().Next(1);
  EXPECT_FALSE(Checkpoint(1).activeSelf());
  EXPECT_TRUE(Checkpoint(2).activeSelf());
  EXPECT_TRUE(Checkpoint(3).activeSelf());
}

TEST_F(Checkpoints, OnlyTheCurrentNumberMovesTheCourseOnAndTheBayOpensAfterTheLast) {
  for (bool arrows : {false, true}) {
    SCOPED_TRACE(arrows ? "arrow style" : "gate style");
    Load(Course(arrows));
    // The capture lives for one round of the loop, so the message counts below start from zero for
    // each display style.
    LogCapture log;
    // Skipping ahead, a number without digits (0) and one past the end change nothing.
    for (int ignored : {2, 0, 3, 4, -1}) Manager().Next(ignored);
    // Each of the five refused calls logs once. 2 and 3 are real checkpoints but not the current
    // one, so existing in the list is not enough to be accepted.
    EXPECT_EQ(log.Count("Checkpoint is ignored."), 5u);
    EXPECT_EQ(Manager().currentIndex(), 0);
    EXPECT_TRUE(Checkpoint(1).activeSelf());

    // The first call is accepted and raises the index to 1, so the same number is old by the
    // second call. That refusal brings the running count from 5 to 6.
    Manager().Next(1);
    Manager().Next(1);  // passing an old checkpoint again
    EXPECT_EQ(log.Count("Checkpoint is ignored."), 6u);
    Manager().Next(2);
    EXPECT_FALSE(log.Contains("Checkpoints is ended."));
    EXPECT_FALSE(Obj("Final").activeSelf());

    Manager().Next(3);
    EXPECT_EQ(log.Count("Checkpoints is ended."), 1u);
    EXPECT_TRUE(Obj("Final").activeSelf());
    for (int n : {1, 2, 3}) EXPECT_FALSE(Checkpoint(n).activeSelf()) << n;

    // The course is over: nothing moves it again, the next number included.
    Manager().Next(4);
    // With the index at 3, the number 4 is exactly index + 1, the value that would normally be
    // accepted. A bounds check therefore has to stop it, or the course would end twice and the
    // index would leave the list.
    EXPECT_EQ(log.Count("Checkpoints is ended."), 1u);
    EXPECT_EQ(Manager().currentIndex(), 3);
  }
}

// The scene is written out because Course() has neither a WaitPoint nor a vehicle. It leaves
// _checkpointArrows out, and the colour changes expected on checkpoint 3 show that gate style is
// the default.
TEST_F(Checkpoints, AWaitPointCheckpointKeepsItsOwnLook) {
  Load(R"({"objects": [
    {"name": "Vehicles", "components": [{"type": "VehicleSelection", "vehicles": ["Car"]}]},
    {"name": "Car", "components": [{"type": "CarManager"}]},
    {"name": "Checkpoints", "components": [{"type": "CheckpointManager",
       "_checkpoints": ["Checkpoints/Checkpoint 1", "Checkpoints/Checkpoint 2",
                        "Checkpoints/Checkpoint 3"],
       "_firstCheckpoint": {"color": [0, 1, 0]}, "_secondCheckpoint": {"color": [1, 1, 0]},
       "_finalCheckpoint": "Final"}],
     "children": [
       {"name": "Checkpoint 1", "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
       {"name": "Checkpoint 2", "components": [{"type": "MeshRenderer", "mesh": "Box",
          "materials": [{"color": [0, 0, 1]}]}, {"type": "WaitPoint"}]},
       {"name": "Checkpoint 3", "components": [{"type": "MeshRenderer", "mesh": "Box"}]}
     ]},
    {"name": "Final"}
  ]})");
  // Blue differs from both configured looks, so a repaint in either role would show up.
  const Color own{0, 0, 1, 1}, first{0, 1, 0, 1}, second{1, 1, 0, 1};
  EXPECT_TRUE(Drawn(2));
  EXPECT_EQ(Look(2), own) << "drawn as the next checkpoint";
  // Checkpoint 2 goes from next to current, the two moments at which a plain gate is painted.
  // Checkpoint 3 still takes its looks, so the exception belongs to the one checkpoint and not to
  // the whole course.
  Manager().Next(1);
  EXPECT_TRUE(Drawn(2));
  EXPECT_EQ(Look(2), own) << "drawn as the current checkpoint";
  EXPECT_EQ(Look(3), second);
  Manager().Next(2);
  EXPECT_EQ(Look(3), first);
}

}  // namespace
}  // namespace pl
