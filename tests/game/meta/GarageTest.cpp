// The garage screen: the owned and locked layouts of the vehicle on show, the showroom
// selector, the play dialog, and the two ways out (free driving behind the interstitial, the
// career straight to the level list) that only an unlocked vehicle opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "engine/ads/NativeBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/SaveSystem.h"
#include "game/core/StaticHelper.h"
#include "game/meta/CameraVehicles.h"
#include "game/meta/CameraVehiclesFixed.h"
#include "game/meta/GarageController.h"
#include "game/services/FreeCoinsVideo.h"
#include "game/ui/Dialogs.h"
#include "support/EventRecorder.h"

namespace pl {
namespace {

using Writes = std::vector<std::string>;

// One showroom scene serves the garage tests. Price tables go by vehicle index, so the car (0) has
// price 0 and the bus (1) costs 5000 XP or three videos. Dialogs go by list position: 1 is the
// play dialog, matching "playDialog", and 3 is the one for a balance that is too small. The price
// label starts at (5, 5) with the text "?", values no layout uses, so a test can tell that the
// controller wrote both.
constexpr const char* kGarage = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "StaticHelper"}, {"type": "AdsSystemController"},
     {"type": "FreeCoinsVideo"}]},
  {"name": "Vehicles", "components": [{"type": "CameraVehiclesFixed", "GarageController": "Garage",
     "vehicles": ["Vehicles/Car", "Vehicles/Bus"]}],
   "children": [{"name": "Car", "transform": {"rotation": [0, 30, 0]}}, {"name": "Bus"}]},
  {"name": "Garage", "components": [{"type": "UnlockVehicle"}, {"type": "GarageController",
     "CameraVehicles": "Vehicles", "Dialogs": "Dialogs", "UnlockVehicle": "Garage", "playButton": "Canvas/Play", "unlockButton": "Canvas/Unlock",
     "lockObject": "Canvas/Lock", "priceOwnedTextBox": "Canvas/Price",
     "viewAdsBeforeUnlock": "Canvas/Videos", "unlockVideoVehicleBox": "Canvas/Video Box",
     "playDialog": 1, "vehiclePrices": [0, 5000], "vehiclePricesVideo": [0, 3]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "LoadingScreen", "loadingScreen": "Canvas/Loading"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "anchoredPosition": [300, 200],
       "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Unlock", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 200]},
       {"type": "Image"}, {"type": "Button"}]},
    {"name": "Lock"},
    {"name": "Price", "components": [{"type": "RectTransform", "anchoredPosition": [5, 5]},
       {"type": "Text", "text": "?"}]},
    {"name": "Videos", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]},
    {"name": "Video Box"},
    {"name": "Loading"}]},
  {"name": "Dialogs", "components": [{"type": "Dialogs", "dialogsHolder": "Dialogs/Holder",
     "dialogs": ["Dialogs/Holder/Other", "Dialogs/Holder/Play Dialog", null, "Dialogs/Holder/Poor"]}],
   "children": [{"name": "Holder", "components": [{"type": "Image"}],
     "children": [{"name": "Other"}, {"name": "Play Dialog"},
       {"name": "Poor", "children": [{"name": "Price", "components": [{"type": "Text", "text": "?"},
         {"type": "CarPrice"}]}]}]}]}
]})";

// The accessors look their object up afresh on every call, so they stay right after a test loads
// the scene again, but they dereference the result and therefore need Open() first.
class Garage : public test::MenuWorld {
 protected:
  // Saved state a test wants on show goes into the store before this call. The capture starts
  // last, so PrefsWrites() reports what happens after the screen is up and leaves out the test's
  // own preparation.
  void Open() {
    Load(kGarage, "Garage");
    Step();
    Trace::StartCapture();
  }
  GarageController& garage() { return *Obj("Garage").GetComponent<GarageController>(); }
  CameraVehiclesFixed& selector() { return *Obj("Vehicles").GetComponent<CameraVehiclesFixed>(); }
  std::string TextOf(const char* path) { return Obj(path).GetComponent<ui::Text>()->text; }
  Vec2 PriceAt() { return Obj("Canvas/Price").GetComponent<ui::RectTransform>()->anchoredPosition; }
  bool Active(const char* path) { return Obj(path).activeSelf(); }
  Dialogs& dialogs() { return *Obj("Dialogs").GetComponent<Dialogs>(); }
};

TEST_F(Garage, OwnedAndLockedVehiclesShowTheirLayouts) {
  SaveSystem::UnlockVehicle(0);
  Open();
  EXPECT_EQ(TextOf("Canvas/Price"), "OWNED");
  // The scene places the label at (5, 5), so the origin here proves that the owned layout moved
  // it.
  EXPECT_EQ(PriceAt(), Vec2(0, 0));
  EXPECT_TRUE(Active("Canvas/Play"));
  EXPECT_FALSE(Active("Canvas/Unlock"));
  EXPECT_FALSE(Active("Canvas/Lock"));
  EXPECT_FALSE(Active("Canvas/Video Box"));

  selector().Next();
  EXPECT_FALSE(Active("Vehicles/Car"));
  EXPECT_TRUE(Active("Vehicles/Bus"));
  EXPECT_EQ(TextOf("Canvas/Price"), "5000 XP");
  EXPECT_EQ(PriceAt(), Vec2(-70, 0));
  EXPECT_TRUE(Active("Canvas/Play"));  // stays visible; pressing it does nothing here
  EXPECT_TRUE(Active("Canvas/Unlock"));
  EXPECT_TRUE(Active("Canvas/Lock"));
  EXPECT_TRUE(Active("Canvas/Video Box"));
  // The video count is seeded from the table the first time the vehicle is shown.
  EXPECT_EQ(TextOf("Canvas/Videos"), "WATCH  3  MORE");
  // The list is compared whole: showing a locked vehicle stores its video count, 3 from
  // vehiclePricesVideo[1], and writes nothing else, not even the selection.
  EXPECT_EQ(PrefsWrites(), (Writes{"vehicle_1_video_unlock=3"}));
}

TEST_F(Garage, SelectorWrapsBothWaysAndTheCarFacesFrontAgain) {
  Open();
  // Taken before the turn below, as the pose the car has to come back to.
  const Quat front = Obj("Vehicles/Car").transform().localRotation();
  Obj("Vehicles/Car").transform().SetLocalEulerAngles({0, 120, 0});  // turned in the showroom

  // With two vehicles, stepping back from 0 has to land on 1, and the later step forward from 1
  // has to land on 0, so both ends of the list are crossed.
  selector().Previous();
  EXPECT_EQ(selector().currentView, 1);
  EXPECT_TRUE(Active("Vehicles/Bus"));
  selector().Next();
  EXPECT_EQ(selector().currentView, 0);
  EXPECT_TRUE(Active("Vehicles/Car"));
  EXPECT_FALSE(Active("Vehicles/Bus"));
  const Quat back = Obj("Vehicles/Car").transform().localRotation();
  // A quaternion and its negative describe the same rotation, hence the absolute value. Had the
  // car kept its 120 degrees against the authored 30, the dot product would be cos(45°), about
  // 0.71, and the check would fail.
  EXPECT_NEAR(std::abs(glm::dot(back, front)), 1.0f, 1e-5f);
}

TEST_F(Garage, PlayOpensThePlayDialogOnlyForAnOwnedVehicle) {
  SaveSystem::UnlockVehicle(0);
  // The store starts on the other vehicle, so the write of 0 below shows that pressing Play saves
  // the vehicle on show.
  SaveSystem::SetSelectedVehicle(1);
  Open();
  Tap("Canvas/Play");
  EXPECT_TRUE(dialogs().IsDialogShowing(1));
  EXPECT_EQ(dialogs().dialogsShowing, 1);
  EXPECT_EQ(PrefsWrites(), (Writes{"selected_vehicle=0"}));

  dialogs().CloseAllDialogs(true);
  selector().Next();
  // Stepping to the bus has just stored its video count. A new capture drops that write, so the
  // empty list below speaks for the tap alone.
  Trace::StartCapture();
  Tap("Canvas/Play");
  EXPECT_FALSE(dialogs().IsShowing());
  EXPECT_TRUE(PrefsWrites().empty());
}

TEST_F(Garage, FreeDrivingWaitsForTheInterstitialThenLoadsTheGame) {
  SaveSystem::UnlockVehicle(0);
  SaveSystem::SetSelectedVehicle(1);
  // Starts on the career value so that the 0 expected below can only come from the click.
  StaticHelper::gameMode = 1;
  Open();
  garage().ClickFreeMode();
  EXPECT_EQ(StaticHelper::gameMode, 0);
  EXPECT_EQ(SaveSystem::GetSelectedVehicle(), 0);
  // Checked before any frame has run: the loading screen has to be up as soon as the button is
  // pressed, while the advert is still ahead.
  EXPECT_TRUE(Active("Canvas/Loading"));
  EXPECT_EQ(test::RecordingAdBridge::calls, (std::vector<std::string>{"showadmob"}));
  Step(3);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");  // the advert is still running

  // This report is what releases the scene load. Without it the three frames above left the garage
  // active.
  NativeBridge::Report("HandleRewardedCallbackFinished");
  Step(2);
  EXPECT_TRUE(test::SceneStubs::Showing("Game"));
}

TEST_F(Garage, CareerGoesStraightToTheLevelList) {
  SaveSystem::UnlockVehicle(0);
  // The reverse of the free driving test: the mode starts at 0 and the click has to make it 1.
  StaticHelper::gameMode = 0;
  Open();
  garage().ClickCareer();
  EXPECT_EQ(StaticHelper::gameMode, 1);
  EXPECT_TRUE(Active("Canvas/Loading"));
  EXPECT_EQ(PrefsWrites(), (Writes{"selected_vehicle=0"}));
  // One frame is enough here because no advert has to report back first.
  Step();
  EXPECT_TRUE(test::SceneStubs::Showing("Missions"));
  EXPECT_TRUE(test::RecordingAdBridge::calls.empty());
}

TEST_F(Garage, ALockedVehicleStartsNoMode) {
  StaticHelper::gameMode = 0;
  Open();
  selector().Next();
  // Moving to the bus stores its video count, so the capture restarts after the move and before
  // the two clicks.
  Trace::StartCapture();
  garage().ClickCareer();
  garage().ClickFreeMode();
  Step(2);
  EXPECT_EQ(StaticHelper::gameMode, 0);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");
  EXPECT_FALSE(Active("Canvas/Loading"));
  EXPECT_TRUE(PrefsWrites().empty());
  EXPECT_TRUE(test::RecordingAdBridge::calls.empty());
}

TEST_F(Garage, RefreshUIRedrawsAfterAnUnlockElsewhere) {
  Open();
  selector().Next();
  ASSERT_EQ(TextOf("Canvas/Price"), "5000 XP");
  SaveSystem::UnlockVehicle(1);
  // No frame runs between this and the checks, so the redraw has to happen within the trigger
  // itself.
  EventManager::Trigger("RefreshUI");
  EXPECT_EQ(TextOf("Canvas/Price"), "OWNED");
  EXPECT_FALSE(Active("Canvas/Video Box"));
}

TEST_F(Garage, BuyingWithCoinsNeedsTheWholePrice) {
  struct Case {
    int balance;
    bool bought;
  };
  // One coin short, the exact price and a surplus. The exact price must succeed and leave 0, and
  // 7500 must leave 2500.
  for (const Case c : {Case{4999, false}, Case{5000, true}, Case{7500, true}}) {
    SCOPED_TRACE(c.balance);
    // Each round needs an empty store. Otherwise the 4999 coins of the first round would add to
    // the next balance, and the bus bought in the second would already be owned in the third.
    PreferencesStore::Install(nullptr);
    SaveSystem::UnlockVehicle(0);
    SaveSystem::AddPoints(c.balance, true);
    Open();
    selector().Next();
    dialogs().ShowDialog(0);  // something else open when the purchase happens
    Trace::StartCapture();
    Tap("Canvas/Unlock");
    Step();
    // The price is recorded in both outcomes, also when the purchase is refused.
    EXPECT_EQ(StaticHelper::instance()->currentPrice, 5000);
    if (c.bought) {
      // Passing true keeps the transaction marks "[" and "]" in the list. With them the comparison
      // fixes the order as well: coins first, then the vehicle, both inside one pair.
      EXPECT_EQ(PrefsWrites(true), (Writes{"[", "coins=" + std::to_string(c.balance - 5000),
                                           "vehicle_1_unlocked=1", "]"}))
          << "the coins and the vehicle are stored in one transaction";
      EXPECT_TRUE(SaveSystem::IsVehicleUnlocked(1));
      EXPECT_EQ(SaveSystem::GetCurrentPoints(), c.balance - 5000);
      EXPECT_FALSE(dialogs().IsShowing()) << "every dialog closes";
      EXPECT_EQ(TextOf("Canvas/Price"), "OWNED");
      EXPECT_FALSE(Active("Canvas/Unlock"));
      EXPECT_FALSE(Active("Canvas/Video Box"));
    } else {
      EXPECT_TRUE(PrefsWrites().empty()) << "nothing changes";
      // Index 3 is the "Poor" entry of the scene's dialog list.
      EXPECT_TRUE(dialogs().IsDialogShowing(3));
      EXPECT_EQ(TextOf("Dialogs/Holder/Poor/Price"), "5000") << "the dialog shows the price";
      EXPECT_EQ(TextOf("Canvas/Price"), "5000 XP");
    }
  }
}

TEST_F(Garage, NothingIsSoldTwiceOrWithoutAPrice) {
  SaveSystem::UnlockVehicle(0);
  // 9000 covers the bus's 5000, so a lack of coins cannot be what stops the second attempt.
  SaveSystem::AddPoints(9000, true);
  Open();
  garage().UnlockClick();  // vehicle 0 is owned
  selector().Next();
  // Index 1 now lies past the end of the table. That has to count as "not for sale", neither as a
  // price of 0 nor as a read beyond the vector.
  garage().vehiclePrices = {0};  // a table too short for vehicle 1
  garage().UnlockClick();
  EXPECT_EQ(SaveSystem::GetCurrentPoints(), 9000);
  EXPECT_FALSE(SaveSystem::IsVehicleUnlocked(1));
  EXPECT_FALSE(dialogs().IsShowing());
  EXPECT_EQ(PrefsWrites(), (Writes{"vehicle_1_video_unlock=3"}));  // only the redraw's seed
}

TEST_F(Garage, WatchedVideosUnlockWithoutTouchingTheCoins) {
  // Vehicle 1 needs three videos here; the count goes 3, 2, 1, then the vehicle is owned.
  struct Case {
    int balance;
  };
  // The balance must not matter for this way of unlocking, so an empty, a positive and a negative
  // one all have to give the same result.
  for (const Case c : {Case{0}, Case{120}, Case{-40}}) {
    SCOPED_TRACE(c.balance);
    PreferencesStore::Install(nullptr);
    SaveSystem::AddPoints(c.balance, true);
    Open();
    selector().Next();
    ASSERT_EQ(TextOf("Canvas/Videos"), "WATCH  3  MORE");
    // Created after the bus is on show, so the counts at the end of the round cover just the
    // videos that follow.
    test::EventRecorder heard(
        test::Heard{std::string(Events::UnlockVehicleVideo), std::string(Events::RefreshCoins)});
    // The bus starts at 3, so the first finished video leaves 2 and the second leaves 1. The third
    // is handled apart, since it also unlocks.
    for (int left : {2, 1}) {
      FreeCoinsVideo::instance()->ClickWatchUnlockVehicleVideo();
      NativeBridge::Report("HandleRewardedCallbackFinished");
      Step();
      EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(1), left);
      EXPECT_EQ(TextOf("Canvas/Videos"), "WATCH  " + std::to_string(left) + "  MORE");
      EXPECT_TRUE(Active("Canvas/Video Box"));
      EXPECT_FALSE(SaveSystem::IsVehicleUnlocked(1));
    }
    // A skipped video counts for nothing.
    FreeCoinsVideo::instance()->ClickWatchUnlockVehicleVideo();
    NativeBridge::Report("HandleRewardedCallbackSkipped");
    Step();
    EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(1), 1);

    dialogs().ShowDialog(0);
    FreeCoinsVideo::instance()->ClickWatchUnlockVehicleVideo();
    // Restarted between the click and the report, so the list holds just what the finished last
    // video stores.
    Trace::StartCapture();
    NativeBridge::Report("HandleRewardedCallbackFinished");
    Step();
    const Writes last = PrefsWrites(true);
    // Two marks and at least two writes. This is an assertion because front() and back() on an
    // empty vector are undefined.
    ASSERT_GE(last.size(), 4u);
    EXPECT_EQ(last.front(), "[");
    EXPECT_EQ(last.back(), "]") << "the last count and the unlock are stored in one transaction";
    EXPECT_NE(std::find(last.begin(), last.end(), "vehicle_1_unlocked=1"), last.end());
    EXPECT_TRUE(SaveSystem::IsVehicleUnlocked(1));
    EXPECT_EQ(SaveSystem::GetCurrentPoints(), c.balance) << "an unlock by videos costs no coins";
    EXPECT_FALSE(Active("Canvas/Video Box"));
    EXPECT_EQ(TextOf("Canvas/Price"), "OWNED");
    EXPECT_FALSE(dialogs().IsShowing());
    // Two from the loop and one from the last video. The skipped one raised no event.
    EXPECT_EQ(heard.Count(std::string(Events::UnlockVehicleVideo)), 3);
    EXPECT_EQ(heard.Count(std::string(Events::RefreshCoins)), 1);

    // A further video for the now owned vehicle counts nothing.
    EventManager::Trigger(Events::UnlockVehicleVideo);
    // The count stops at 0 and does not run on to -1.
    EXPECT_EQ(SaveSystem::GetUnlockVehicleVideo(1), 0);
  }
}

// The other selector glides the camera between station markers instead of switching bodies.
class CameraStations : public test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    // The camera begins exactly at station A. Station B differs from it in place, height and
    // heading, which lets the last test check position and rotation together.
    Load(R"({"objects": [
      {"name": "Camera", "transform": {"position": [0, 2, 5]}},
      {"name": "Stations", "components": [{"type": "CameraVehicles", "mainCamera": "Camera",
         "positions": ["Stations/A", "Stations/B", "Stations/C"]}],
       "children": [{"name": "A", "transform": {"position": [0, 2, 5]}},
         {"name": "B", "transform": {"position": [10, 3, 5], "rotation": [0, 90, 0]}},
         {"name": "C", "transform": {"position": [-10, 2, 5]}}]}]})");
    Step();
  }
  CameraVehicles& selector() { return *Obj("Stations").GetComponent<CameraVehicles>(); }
};

TEST_F(CameraStations, IndicesWrapAndTheCameraSettlesOnTheStation) {
  EXPECT_FALSE(Obj("Stations/B").activeSelf()) << "stations only mark places";
  struct Case {
    int asked;
    int shown;
  };
  // With three stations, an index past either end goes to the opposite end and is not reduced by a
  // remainder: 5 shows station 0, where 5 % 3 would give 2.
  for (const Case c : {Case{5, 0}, Case{3, 0}, Case{-1, 2}, Case{-7, 2}, Case{1, 1}}) {
    SCOPED_TRACE(c.asked);
    selector().GoTo(c.asked);
    EXPECT_EQ(selector().currentView, c.shown);
  }
  selector().currentView = 2;
  selector().Next();
  EXPECT_EQ(selector().currentView, 0);
  selector().Previous();
  EXPECT_EQ(selector().currentView, 2);

  // No frame has run since SetUp, so the camera is still at station A and has about ten units to
  // travel to B.
  selector().GoTo(1);
  ASSERT_TRUE(selector().canLerp);
  int frames = 0;
  // The limit of 600 frames keeps a glide that never settles from hanging the test.
  while (selector().canLerp && frames < 600) {
    Step();
    ++frames;
  }
  EXPECT_FALSE(selector().canLerp) << "stops once close enough";
  EXPECT_GT(frames, 10) << "a glide, not a jump";
  const Vec3 at = Obj("Camera").transform().position();
  // The glide ends within a tolerance, not exactly on the marker, so the distance is compared with
  // the selector's own limit.
  EXPECT_LT(glm::length(at - Vec3(10, 3, 5)), selector().distanceMax);
  // Station B is turned 90 degrees about y, so the camera has to take over the heading as well as
  // the place.
  EXPECT_NEAR(Obj("Camera").transform().eulerAngles().y, 90, 1);
}

}  // namespace
}  // namespace pl
