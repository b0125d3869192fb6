// The generator on its own: the same request gives the same bytes, every request it accepts
// builds and passes the validator, and each difficulty holds the rules it stands for.
#include "game/courses/CourseGenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/scene/DataFile.h"
#include "game/courses/ContentValidator.h"

namespace pl {
namespace {

// These three numbers make up the whole request, so a failure message is enough to generate the
// same course again.
std::string Name(const CourseRequest& r) {
  return "seed " + std::to_string(r.seed) + " vehicle " + std::to_string(r.vehicle) +
         " difficulty " + std::to_string(r.difficulty);
}

TEST(CourseGenerator, TheSameRequestGivesTheSameBytesAndAnotherSeedAnotherLesson) {
  for (int vehicle = 0; vehicle < CourseGenerator::kVehicleClasses; ++vehicle) {
    for (int d = 1; d <= 5; ++d) {
      std::set<std::string> lessons;
      // The last seed is above 2147483647, so it covers the half of the range that a signed int
      // cannot hold.
      for (uint32_t seed : {1u, 2u, 3u, 4000000000u}) {
        const CourseRequest r{seed, vehicle, d};
        const std::string text = CourseGenerator::Text(r);
        EXPECT_EQ(text, CourseGenerator::Text(r)) << Name(r);
        // Written in the content style: formatting it again changes nothing.
        EXPECT_EQ(DataFile::Format(DataFile::Parse(text, "generated")), text) << Name(r);
        lessons.insert(text);
      }
      EXPECT_EQ(lessons.size(), 4u) << "vehicle " << vehicle << " difficulty " << d;
    }
  }
}

TEST(CourseGenerator, RefusesVehiclesAndDifficultiesItDoesNotKnow) {
  // Each request has just one bad field, one step outside its range: vehicle -1 and 4 around 0 to
  // 3, difficulty 0 and 6 around 1 to 5. The other field stays valid, so the throw can be traced
  // to the bad one.
  for (const CourseRequest& r : {CourseRequest{1, -1, 1}, CourseRequest{1, 4, 1},
                                 CourseRequest{1, 0, 0}, CourseRequest{1, 0, 6}})
    EXPECT_THROW(CourseGenerator::Generate(r), std::invalid_argument) << Name(r);
}

TEST(CourseGenerator, EveryLessonPassesTheValidator) {
  for (int vehicle = 0; vehicle < CourseGenerator::kVehicleClasses; ++vehicle) {
    for (int d = 1; d <= 5; ++d) {
      for (uint32_t seed = 1; seed <= 12; ++seed) {
        const CourseRequest r{seed, vehicle, d};
        const std::vector<std::string> problems =
            ContentValidator::CheckCourse(CourseGenerator::Generate(r), Name(r));
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(problems.empty()) << Name(r) << ": " << problems.front();
      }
    }
  }
}

// What a difficulty puts in a lesson, read from the course.
struct Mix {
  bool blinker = false, speedLimit = false, wait = false, reverse = false, barrier = false;
  bool stopSign = false, traffic = false, junction = false, lights = false, crossroads = false;
};

// Flags are collected by OR, so one matching entry is enough. The course must have rules,
// checkpoints, pieces with a type and a bay with its parking, as those lookups are dereferenced
// directly; a checkpoint's kind is optional.
Mix MixOf(const DataValue& c) {
  Mix m;
  for (const DataValue& r : c.Find("rules")->items()) {
    m.blinker |= r.Has("blinker");
    m.speedLimit |= r.Has("speedLimit");
    m.barrier |= r.Has("barrier");
    m.stopSign |= r.Has("stopSign");
    m.traffic |= r.Has("trafficPath");
    m.lights |= r.Has("trafficLight");
  }
  for (const DataValue& cp : c.Find("checkpoints")->items())
    m.wait |= cp.Find("kind") && cp.Find("kind")->AsText() == "wait";
  for (const DataValue& p : c.Find("pieces")->items()) {
    // A piece that is neither a straight nor a curve counts as a junction. One of type junction
    // sets both this flag and crossroads, another kind sets this one alone, so crossroads implies
    // junction.
    m.junction |= p.Find("type")->AsText() != "straight" && p.Find("type")->AsText() != "curve";
    m.crossroads |= p.Find("type")->AsText() == "junction";
  }
  m.reverse = c.Find("bay")->Find("parking")->AsText() == "reverse";
  return m;
}

TEST(CourseGenerator, EachDifficultyHoldsItsRules) {
  // The comparisons with junction below also hold when a course has none, as false equals false.
  // This flag makes sure that at least one of the 20 seeds gives a difficulty 5 course with a
  // junction.
  bool junctions = false;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const Mix one = MixOf(CourseGenerator::Generate({seed, 0, 1}));
    EXPECT_FALSE(one.blinker || one.speedLimit || one.wait || one.reverse || one.barrier ||
                 one.junction)
        << "difficulty 1 is gates and a forward park (seed " << seed << ")";
    const Mix two = MixOf(CourseGenerator::Generate({seed, 0, 2}));
    EXPECT_TRUE(two.blinker && !two.wait && !two.reverse) << seed;
    const Mix four = MixOf(CourseGenerator::Generate({seed, 0, 4}));
    EXPECT_TRUE(four.blinker && four.speedLimit && four.wait && four.reverse) << seed;
    const Mix five = MixOf(CourseGenerator::Generate({seed, 0, 5}));
    EXPECT_TRUE(five.blinker && five.speedLimit && five.wait && five.reverse && five.barrier)
        << seed;
    EXPECT_TRUE(five.traffic && !four.traffic) << "oncoming traffic at 5 (seed " << seed << ")";
    const Mix three = MixOf(CourseGenerator::Generate({seed, 0, 3}));
    EXPECT_FALSE(three.stopSign || three.traffic) << seed;
    // A stop sign stands before each junction from difficulty 4; at 5 the first crossroads has
    // traffic lights instead.
    EXPECT_EQ(four.stopSign, four.junction) << seed;
    EXPECT_FALSE(four.lights) << seed;
    // With crossroads the lights must be there; with other junctions alone there must be none, and
    // the next line then demands a stop sign. With no junction both must be absent.
    EXPECT_EQ(five.lights, five.crossroads) << seed;
    EXPECT_EQ(five.stopSign || five.lights, five.junction) << seed;
    junctions |= five.junction;
    // A bus's road is too wide for the gate's posts, a lorry's trailer would sweep a stop
    // sign's post, and the junction's light posts would stand in either's road.
    const Mix bus = MixOf(CourseGenerator::Generate({seed, 2, 5}));
    EXPECT_FALSE(bus.barrier || bus.lights) << seed;
    const Mix lorry = MixOf(CourseGenerator::Generate({seed, 3, 5}));
    EXPECT_FALSE(lorry.stopSign || lorry.lights) << seed;
  }
  EXPECT_TRUE(junctions) << "the harder lessons use junctions";
}

TEST(CourseGenerator, StopSignsAndTrafficCanBeSwitchedOnBelowTheirDifficulty) {
  CourseExtras extras;
  extras.stopSigns = extras.traffic = true;
  bool stopSign = false;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    // Same vehicle, difficulty and seeds as course three above, which has neither a stop sign nor
    // traffic, so what appears here comes from the extras.
    const CourseRequest r{seed, 0, 3};
    const DataValue c = CourseGenerator::Generate(r, extras);
    const Mix m = MixOf(c);
    EXPECT_TRUE(m.traffic);
    // Traffic is expected for each seed, but a stop sign only somewhere among the 20, since it
    // needs a junction and a layout may have none.
    stopSign |= m.stopSign;
    const std::vector<std::string> problems = ContentValidator::CheckCourse(c, Name(r));
    EXPECT_TRUE(problems.empty()) << Name(r) << ": " << problems.front();
  }
  EXPECT_TRUE(stopSign);
}

}  // namespace
}  // namespace pl
