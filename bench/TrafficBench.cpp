// Cost of the practice ground's traffic in a driving frame: the practice ground with its 48
// traffic cars on four paths (sensors, wheels, rewind recorders, path followers) and the
// player's car driving, against the same scene with the traffic switched off; the traffic's
// share of a frame is the difference. The floor: bare Bullet moving the same 48 kinematic
// bodies (body box, two car zones and the sensor as triggers) through the poses the game gave
// them (50 s of a run, replayed), stepped as often per frame (50 steps a second at 60 frames),
// with the step's contact manifolds walked as a trigger report would. Also counts heap
// allocations per frame.
//
// Goals: the traffic's cost at most 1.3 times the floor; no allocation per frame once running.
//   build/dev/bench/bench_TrafficBench
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "engine/log/Log.h"
#include "engine/path/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/VehicleController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "game/core/EventManager.h"
#include "game/core/Events.h"
#include "game/core/StaticHelper.h"
#include "game/traffic/TrafficSpawnner.h"

namespace pl {
namespace {

// Holds the player's car at about 30 km/h on a circle in the yard.
class TrafficBenchDriver : public Component {
 public:
  void FixedUpdate() override {
    auto* v = GetComponent<VehicleController>();
    v->SetThrottle(v->speed() < 30 ? 0.5f : 0.0f);
    v->SetSteer(0.45f);
  }
};
PL_COMPONENT(TrafficBenchDriver)

Scene& Load(bool traffic) {
  Log::SetConsole(false);
  Time::Reset();
  FrameLoop::Reset();
  const std::string json = std::string(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "StaticHelper"}]},
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}]},
    {"template": "PracticeGround", "name": "Practice Ground", "overrides": [
      {"object": "Traffic", "active": )") +
                           (traffic ? "true" : "false") + R"(}]},
    {"template": "Car", "name": "Player", "transform": {"position": [38, 0, -5]},
     "components": [{"type": "TrafficBenchDriver"}]}]})";
  Scene& scene = SceneManager::LoadSceneFromJson("Game", json, "bench");
  for (int i = 0; i < 120; ++i) FrameLoop::RunFrame(1 / 60.0f);
  EventManager::Trigger(Events::CarMoved);  // every rewind recorder records from here on
  for (int i = 0; i < 400; ++i) FrameLoop::RunFrame(1 / 60.0f);  // histories full, pools grown
  return scene;
}

void Frames(benchmark::State& state, bool traffic) {
  Scene& scene = Load(traffic);
  std::vector<PathFollower*> cars;
  scene.FindObjectsOfType(cars);
  const long before = pl::bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    FrameLoop::RunFrame(1 / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(pl::bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["traffic_cars"] = static_cast<double>(cars.size());
  SceneManager::UnloadAll();
}

void BM_FrameWithTraffic(benchmark::State& state) {
  Frames(state, true);
}
void BM_FrameWithoutTraffic(benchmark::State& state) {
  Frames(state, false);
}
BENCHMARK(BM_FrameWithTraffic)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_FrameWithoutTraffic)->Unit(benchmark::kMicrosecond)->MinTime(2);

// ---- the floor ------------------------------------------------------------------------------

enum : int { kKinematic = 4, kBodyTrigger = 16 };

struct BareTraffic {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  struct Car {
    btRigidBody* body;  // the solid box
    Vec3 bodyCentre;    // its local centre
    btCollisionObject* triggers[3];
    Vec3 offsets[3];  // local centres of the front zone, rear zone and sensor
  };
  std::vector<Car> cars;
  double time = 0;
  long reported = 0;

  btBoxShape* Box(const Vec3& size) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
    return static_cast<btBoxShape*>(shapes.back().get());
  }

  // Copies the cars of the loaded scene: their paths, start places and collider sizes.
  explicit BareTraffic(Scene& scene) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    std::vector<PathFollower*> followers;
    scene.FindObjectsOfType(followers);
    for (PathFollower* f : followers) {
      Car car{nullptr, Vec3(0), {}, {}};
      const char* parts[] = {"Front Zone", "Rear Zone", "Sensor"};
      auto* bodyBox = f->gameObject().FindChild("Body")->GetComponent<BoxCollider>();
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(0, nullptr, Box(bodyBox->size())));
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->forceActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      car.body = body.get();
      car.bodyCentre = bodyBox->center();
      objects.push_back(std::move(body));
      for (int i = 0; i < 3; ++i) {
        SceneObject* part = f->gameObject().FindChild(parts[i]);
        car.offsets[i] = part->transform().localPosition();
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(Box(part->GetComponent<BoxCollider>()->size()));
        t->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addCollisionObject(t.get(), kBodyTrigger, kKinematic | kBodyTrigger);
        t->forceActivationState(DISABLE_DEACTIVATION);
        t->setIgnoreCollisionCheck(car.body, true);
        car.body->setIgnoreCollisionCheck(t.get(), true);
        car.triggers[i] = t.get();
        objects.push_back(std::move(t));
      }
      cars.push_back(car);
    }
  }

  // Poses of every car, frame after frame, as the game moved them (sensors, queues, lights
  // and all), replayed in a loop: the bare world moves exactly what ours moved.
  std::vector<std::pair<Vec3, Quat>> poses;
  size_t frameCount = 0, next = 0;

  void Record(const std::vector<PathFollower*>& followers) {
    for (PathFollower* f : followers)
      poses.emplace_back(f->transform().position(), f->transform().rotation());
    ++frameCount;
  }

  void Step() {
    time += 0.02;
    const size_t frame = next++ % frameCount;
    for (size_t k = 0; k < cars.size(); ++k) {
      Car& c = cars[k];
      const auto& [p, q] = poses[frame * cars.size() + k];
      const btQuaternion bq(q.x, q.y, q.z, q.w);
      const Vec3 centre = p + q * c.bodyCentre;
      c.body->setWorldTransform(btTransform(bq, btVector3(centre.x, centre.y, centre.z)));
      for (int i = 0; i < 3; ++i) {
        const Vec3 at = p + q * c.offsets[i];
        c.triggers[i]->setWorldTransform(btTransform(bq, btVector3(at.x, at.y, at.z)));
      }
    }
    world.stepSimulation(0.02f, 0);
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      reported += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
  }
};

void BM_BareBulletTraffic(benchmark::State& state) {
  Scene& scene = Load(true);
  BareTraffic bare(scene);
  std::vector<PathFollower*> followers;
  scene.FindObjectsOfType(followers);
  bare.poses.reserve(followers.size() * 3000);
  for (int i = 0; i < 3000; ++i) {
    FrameLoop::RunFrame(1 / 60.0f);
    bare.Record(followers);
  }
  for (int i = 0; i < 500; ++i) bare.Step();
  const long before = pl::bench::AllocationCount();
  long frames = 0;
  double owed = 0;
  for (auto _ : state) {
    // As many steps as a 60 fps frame runs on average: 0.02 s steps in 1/60 s frames.
    owed += 1 / 60.0;
    while (owed >= 0.02) {
      bare.Step();
      owed -= 0.02;
    }
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(pl::bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["manifolds"] = bare.dispatcher.getNumManifolds();

  state.counters["overlaps"] = bare.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
  state.counters["pairs_per_step"] = static_cast<double>(bare.reported) / (bare.time / 0.02);
  SceneManager::UnloadAll();
}
BENCHMARK(BM_BareBulletTraffic)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
}  // namespace pl

BENCHMARK_MAIN();
