// Cost of one physics step of a driving scene through our layer (components, pose sync, contacts
// turned into callbacks) beside a bare Bullet world holding the same objects, built and moved
// directly: the floor. The world: the player vehicle circling on a road of 40 slabs, 40 static
// obstacles, 50 kinematic cars circling on five rings, 20 trigger zones across their paths; the
// larger world is four such worlds side by side. Bullet is configured alike in both (static
// objects sleep and are not re-bounded each step). Also counts heap allocations per step.
//
// Goals: ours at most 1.3 times the floor; the four-times world at most 5 times the first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include "CountingAllocator.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/VehicleController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"

namespace {

// Kept apart from AllocationCount(): the hooks below call malloc directly and not operator new, so
// a Bullet allocation made through them adds to this counter alone.
std::atomic<long> g_bulletAllocations{0};  // Bullet's own allocator

// Asks for one byte when n is 0, since malloc(0) may return null, which would look like a failed
// allocation.
void* CountedAlloc(size_t n) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void CountedFree(void* p) {
  std::free(p);
}

}  // namespace

namespace pl {
namespace {

// ---- the world, shared by both builds ------------------------------------------------------

constexpr float kStep = 0.02f;
constexpr int kRings = 5, kPerRing = 10;
// The rings have radii 22, 25.5, 29, 32.5 and 36 m, between the player's circle at 13 m and the
// obstacles at 45 m.
constexpr float kRingRadius0 = 22, kRingGap = 3.5f, kCarSpeed = 8;  // m, m, m/s
// A strip's road is 160 m long in x (see Slabs), so 200 m leaves a 40 m gap and objects of
// neighbouring worlds do not meet.
constexpr float kStripGap = 200;                                    // m between worlds

// Ring 0 is the innermost; ring 4 gives 22 + 4 * 3.5 = 36 m.
float RingRadius(int ring) {
  return kRingRadius0 + ring * kRingGap;
}

// Pose of kinematic car `k` of a strip at time t: on its ring, facing along it.
void KinematicPose(int k, double t, float originX, Vec3& p, float& yawRadians) {
  // Cars are numbered ring by ring: k = 13 is slot 3 of ring 1.
  const int ring = k / kPerRing, slot = k % kPerRing;
  const float r = RingRadius(ring);
  // Dividing by r gives each ring the same road speed of 8 m/s, not the same turning rate: ring 0
  // turns at 8 / 22 = 0.36 rad/s. Odd rings take the negated angle and so circle the other way.
  const float a = static_cast<float>(slot * 2 * math::kPi / kPerRing + t * kCarSpeed / r) *
                  (ring % 2 ? -1.f : 1.f);
  // A car is 1.4 m high, so a centre at 0.75 leaves its underside 5 cm above the slabs, whose top
  // is at y = 0.
  p = Vec3(originX + r * std::sin(a), 0.75f, r * std::cos(a));
  // The angle is measured from +Z towards +X, so the direction of travel is a quarter turn ahead
  // of it on even rings and a quarter turn behind on odd ones, where the angle decreases.
  yawRadians = a + (ring % 2 ? -math::kPi / 2 : math::kPi / 2);
}

// Size is the full edge length, as the collider JSON gets it; BareWorld::BoxShape halves it for
// Bullet. Yaw stays in radians here, and BoxJson converts it to degrees.
struct Box {
  Vec3 position, size;
  float yaw = 0;  // radians
};

// An 8 by 5 grid of 20 m tiles, edge to edge, covering x from -80 to 80 and z from -50 to 50
// around ox. The centre at y = -0.5 puts the top face at 0.
std::vector<Box> Slabs(float ox) {
  std::vector<Box> out;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 5; ++j)
      out.push_back({{ox - 70 + 20 * i, -0.5f, -40 + 20 * j}, {20, 1, 20}});
  return out;
}
// Forty 1 m cubes standing on the road in a circle of 45 m, clear of the outermost ring at 36 m,
// so the traffic does not touch them.
std::vector<Box> Obstacles(float ox) {
  std::vector<Box> out;
  for (int k = 0; k < 40; ++k) {
    float a = k * 2 * math::kPi / 40;
    out.push_back({{ox + 45 * std::sin(a), 0.5f, 45 * std::cos(a)}, {1, 1, 1}});
  }
  return out;
}
std::vector<Box> Zones(float ox) {
  std::vector<Box> out;
  for (int k = 0; k < 10; ++k) {  // on the vehicle's circle
    float a = k * 2 * math::kPi / 10;
    out.push_back({{ox + 13 * std::sin(a), 1.5f, 13 * std::cos(a)}, {5, 3, 5}});
  }
  for (int k = 0; k < 10; ++k) {  // across the rings
    // The half step puts these zones midway between the cars' starting angles: cars start at
    // multiples of 36 degrees, zones sit at 18, 54 and so on.
    float a = (k + 0.5f) * 2 * math::kPi / 10;
    // Yaw a turns the 18 m side along the radius. Centred at 29 m, a zone reaches from 20 to 38 m
    // and so lies across all five rings.
    out.push_back({{ox + 29 * std::sin(a), 1.5f, 29 * std::cos(a)}, {2, 3, 18}, a});
  }
  return out;
}

// ---- our layer -----------------------------------------------------------------------------

// Moves a kinematic car along its ring through its transform, as a path follower would.
class BenchRingCar : public Component {
 public:
  int index = 0;
  float originX = 0;
  // These names must match the keys that BuildOurs writes for each traffic car.
  static void Describe(Fields<BenchRingCar>& f) {
    f.Field("index", &BenchRingCar::index);
    f.Field("originX", &BenchRingCar::originX);
  }
  // Computes the pose from the clock instead of adding up movements, so no error builds up and the
  // car follows the same formula as in BareWorld::Step.
  void FixedUpdate() override {
    Vec3 p;
    float yaw;
    KinematicPose(index, Time::time(), originX, p, yaw);
    transform().SetPositionAndRotation(p, glm::angleAxis(yaw, Vec3(0, 1, 0)));
  }
};
PL_COMPONENT(BenchRingCar)

// Counts what a checkpoint would react to.
class BenchZone : public Component {
 public:
  // Shared by all zones and not reset between runs, so the benchmark reports the difference from a
  // value read after warm-up.
  static inline long heard = 0;
  void OnTriggerEnter(Collider&) override { ++heard; }
  void OnTriggerStay(Collider&) override { ++heard; }
  void OnTriggerExit(Collider&) override { ++heard; }
};
PL_COMPONENT(BenchZone)

// Holds the player's car at about 30 km/h on a right-hand circle.
class BenchDriver : public Component {
 public:
  // Needs a VehicleController on the same object. Throttle is simply on or off around 30 km/h, and
  // BareWorld::Step switches its engine force at the same speed, which keeps the two cars
  // comparable.
  void FixedUpdate() override {
    auto* v = GetComponent<VehicleController>();
    v->SetThrottle(v->speed() < 30 ? 0.5f : 0.0f);
    v->SetSteer(0.45f);
  }
};
PL_COMPONENT(BenchDriver)

std::string Vec(const Vec3& v) {
  std::string out = "[";
  out += std::to_string(v.x);
  out += ",";
  out += std::to_string(v.y);
  out += ",";
  out += std::to_string(v.z);
  out += "]";
  return out;
}
std::string Size(const Box& b) {
  return Vec(b.size);
}
// `components` is finished JSON, one or more objects separated by commas, pasted into the array as
// it stands. The name is not escaped, so it must not contain quotes or backslashes.
std::string BoxJson(const std::string& name, const Box& b, const std::string& components) {
  std::string out = R"({"name": ")";
  out += name;
  out += R"(", "transform": {"position": )";
  out += Vec(b.position);
  out += R"(, "rotation": )";
  out += Vec({0, b.yaw * math::kRad2Deg, 0});
  out += R"(}, "components": [)";
  out += components;
  out += "]}";
  return out;
}

// Writes the whole world as one scene text and loads it. Shapes and poses come from the same
// functions as BareWorld uses; change what is placed here and the floor must change with it.
Scene& BuildOurs(int strips) {
  std::string json = R"({"objects": [)";
  bool first = true;
  // Puts a comma before each object but the first, as JSON allows no trailing comma.
  auto add = [&](const std::string& o) {
    json += (first ? "" : ",") + o;
    first = false;
  };
  for (int s = 0; s < strips; ++s) {
    const float ox = s * kStripGap;
    const std::string tag = std::to_string(s);
    for (const Box& b : Slabs(ox))
      add(BoxJson("Slab", b, R"({"type": "BoxCollider", "size": )" + Size(b) + "}"));
    for (const Box& b : Obstacles(ox))
      add(BoxJson("Obstacle", b, R"({"type": "BoxCollider", "size": )" + Size(b) + "}"));
    for (const Box& b : Zones(ox))
      add(BoxJson("Zone", b,
                  R"({"type": "BoxCollider", "isTrigger": true, "size": )" + Size(b) +
                      R"(}, {"type": "BenchZone"})"));
    for (int k = 0; k < kRings * kPerRing; ++k) {
      Vec3 p;
      float yaw;
      // Time 0 gives the starting pose; the benchmark resets the clock before building so that the
      // first step continues from here.
      KinematicPose(k, 0, ox, p, yaw);
      add(BoxJson("Traffic", {p, {1.8f, 1.4f, 4}, yaw},
                  R"({"type": "Rigidbody", "isKinematic": true},
                     {"type": "BoxCollider", "size": [1.8, 1.4, 4]},
                     {"type": "BenchRingCar", "index": )" +
                      std::to_string(k) + R"(, "originX": )" + std::to_string(ox) + "}"));
    }
    add(R"({"name": "Player)" + tag + R"(", "template": "Car", "transform": {"position": [)" +
        std::to_string(ox - 13) + R"(, 0, 0]}, "components": [{"type": "BenchDriver"}]})");
  }
  json += "]}";
  return SceneManager::LoadSceneFromJson("PhysicsBench", json, "bench");
}

// One fixed step without the rest of a frame. The clock moves first, then the components set their
// transforms and controls, and only then do the systems step, so physics works with this step's
// poses.
void OurStep(Scene& scene) {
  Time::SetInFixedStep(true);
  Time::AdvanceFixed(kStep);
  scene.RunFixedUpdate();
  scene.RunSystemsFixedStep(kStep);
  Time::SetInFixedStep(false);
}

void BM_PhysicsStepOurs(benchmark::State& state) {
  Log::SetConsole(false);
  Time::Reset();
  FrameLoop::Reset();
  Scene& scene = BuildOurs(static_cast<int>(state.range(0)));
  // 200 steps of 0.02 s are 4 s of driving, left out of the time and of the counters read below.
  for (int i = 0; i < 200; ++i) OurStep(scene);  // settle, fill every pool
  const long allocsBefore = pl::bench::AllocationCount();
  const long bulletBefore = g_bulletAllocations.load();
  const long heardBefore = BenchZone::heard;
  long steps = 0;
  for (auto _ : state) {
    OurStep(scene);
    ++steps;
  }
  const double n = static_cast<double>(steps);
  state.counters["allocs_per_step"] =
      static_cast<double>(pl::bench::AllocationCount() - allocsBefore) / n;
  state.counters["bullet_allocs_per_step"] =
      static_cast<double>(g_bulletAllocations.load() - bulletBefore) / n;
  state.counters["callbacks_per_step"] = static_cast<double>(BenchZone::heard - heardBefore) / n;
  // The count as it stands after the last step, not an average.
  state.counters["contacts"] = scene.System<PhysicsWorld>().contactCount();
  // Mean speed of the cars, reported by both benchmarks so that a reader can check that they drove
  // at a like pace.
  float speed = 0;
  std::vector<VehicleController*> cars;
  scene.FindObjectsOfType(cars);
  for (auto* c : cars) speed += c->speed() / static_cast<float>(cars.size());
  state.counters["car_kmh"] = speed;
  // Comes last because the speeds above are read from the scene; it also leaves nothing loaded for
  // the next run.
  SceneManager::UnloadAll();
}
BENCHMARK(BM_PhysicsStepOurs)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// ---- the floor: the same world in bare Bullet ------------------------------------------------

enum : int { kDynamic = 1, kStatic = 2, kKinematic = 4, kBodyTrigger = 16, kStaticTrigger = 64 };

// Wheels stand on solid things and not on their own chassis.
class BareRaycaster : public btVehicleRaycaster {
 public:
  BareRaycaster(btCollisionWorld& w, btCollisionObject* chassis) : _world(w), _chassis(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& r) override {
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
      btCollisionObject* skip;
      Cb(const btVector3& a, const btVector3& b, btCollisionObject* s)
          : ClosestRayResultCallback(a, b), skip(s) {
        // The ray poses as a dynamic object and accepts only solid groups, so a wheel never stands
        // on a zone or a marker.
        m_collisionFilterGroup = kDynamic;
        m_collisionFilterMask = kDynamic | kStatic | kKinematic;
      }
      bool needsCollision(btBroadphaseProxy* p) const override {
        // The rays start inside the car's own body, so without this test the chassis could be
        // taken for the ground.
        return p->m_clientObject != skip && ClosestRayResultCallback::needsCollision(p);
      }
    } cb(from, to, _chassis);
    _world.rayTest(from, to, cb);
    // Null tells btRaycastVehicle that this wheel is in the air.
    if (!cb.hasHit()) return nullptr;
    r.m_hitPointInWorld = cb.m_hitPointWorld;
    r.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    r.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btCollisionWorld& _world;
  btCollisionObject* _chassis;
};

// The bare Bullet counterpart of BuildOurs and OurStep. The world takes the addresses of the four
// members before it, so they must stay declared ahead of it.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet keeps plain pointers to shapes, and one shape may serve many bodies, so shapes are
  // owned here and not by the bodies.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  struct Car {
    btRigidBody* chassis;
    btCollisionObject* markers[2];
    // The vehicle keeps a pointer to its raycaster, so the raycaster is declared first and
    // outlives it.
    std::unique_ptr<BareRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };
  std::vector<Car> cars;
  struct Kinematic {
    btRigidBody* body;
    int index;
    float originX;
  };
  std::vector<Kinematic> kinematics;
  double time = 0;

  // btBoxShape takes half extents: a size of {20, 1, 20} becomes (10, 0.5, 10).
  btBoxShape* BoxShape(const Vec3& size) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
    return static_cast<btBoxShape*>(shapes.back().get());
  }
  static btTransform At(const Vec3& p, float yaw) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), yaw), btVector3(p.x, p.y, p.z));
  }
  // Mass 0 makes a body that forces do not move, and its inertia stays zero. The returned pointer
  // stays valid as `objects` grows, since only the owning pointers move.
  btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& t, int group,
                       int mask) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto b = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    // Set before the body joins the world, so its first bounds are taken at the right place; a
    // sleeping static body does not get them refreshed each step.
    b->setWorldTransform(t);
    world.addRigidBody(b.get(), group, mask);
    objects.push_back(std::move(b));
    return static_cast<btRigidBody*>(objects.back().get());
  }
  // A trigger reports overlaps but pushes nothing. A carried one moves with a car, so it is
  // kinematic and kept awake; a fixed zone is put to sleep so that its bounds are not recomputed.
  btCollisionObject* AddTrigger(btCollisionShape* shape, const btTransform& t, bool carried) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (carried ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    o->setWorldTransform(t);
    world.addCollisionObject(o.get(), carried ? kBodyTrigger : kStaticTrigger,
                             carried ? -1 : (kDynamic | kKinematic | kBodyTrigger));
    o->forceActivationState(carried ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    objects.push_back(std::move(o));
    return objects.back().get();
  }

  explicit BareWorld(int strips) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only active objects get new bounds each step, which spares the slabs, obstacles and zones.
    world.setForceUpdateAllAabbs(false);
    for (int s = 0; s < strips; ++s) {
      const float ox = s * kStripGap;
      for (const Box& b : Slabs(ox))
        AddBody(BoxShape(b.size), 0, At(b.position, 0), kStatic, kDynamic | kBodyTrigger);
      for (const Box& b : Obstacles(ox))
        AddBody(BoxShape(b.size), 0, At(b.position, 0), kStatic, kDynamic | kBodyTrigger);
      for (const Box& b : Zones(ox)) AddTrigger(BoxShape(b.size), At(b.position, b.yaw), false);
      btBoxShape* trafficShape = BoxShape({1.8f, 1.4f, 4});
      for (int k = 0; k < kRings * kPerRing; ++k) {
        Vec3 p;
        float yaw;
        KinematicPose(k, 0, ox, p, yaw);
        btRigidBody* b = AddBody(trafficShape, 0, At(p, yaw), kKinematic,
                                 kDynamic | kBodyTrigger | kStaticTrigger);
        // With mass 0 the body joined the world as a sleeping static one. The kinematic flag marks
        // it as moved by hand, and disabling deactivation wakes it for good; asleep, it would keep
        // its first bounds while its pose moved on.
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->forceActivationState(DISABLE_DEACTIVATION);
        kinematics.push_back({b, k, ox});
      }
      AddCar(ox);
    }
  }

  // The Car template, built by hand: two body boxes, two marker triggers, four wheels.
  void AddCar(float ox) {
    // Bullet puts a body's origin at its centre of mass. Parts are therefore placed minus com and
    // the chassis plus com: the lower box at height 0.6 becomes 0.15 in the body and is 0.6 again
    // in the world.
    const btVector3 com(0, 0.45f, 0.1f);
    auto compound = std::make_unique<btCompoundShape>(false);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0) - com),
                            BoxShape({1.74f, 0.7f, 3.95f}));
    compound->addChildShape(
        btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, -0.3f) - com),
        BoxShape({1.6f, 0.5f, 2.4f}));
    btCompoundShape* shape = compound.get();
    shapes.push_back(std::move(compound));
    Car car;
    car.chassis = AddBody(shape, 1200,
                          btTransform(btQuaternion::getIdentity(), btVector3(ox - 13, 0, 0) + com),
                          kDynamic, -1);
    car.chassis->forceActivationState(DISABLE_DEACTIVATION);
    car.chassis->setDamping(0, 0.1f);
    btBoxShape* marker = BoxShape({0.4f, 0.3f, 0.3f});
    for (int i = 0; i < 2; ++i) {
      car.markers[i] = AddTrigger(marker, btTransform::getIdentity(), true);
      // The markers overlap the chassis they ride on. Each object keeps its own ignore list, so
      // both are told, and the pair makes no contacts.
      car.markers[i]->setIgnoreCollisionCheck(car.chassis, true);
      car.chassis->setIgnoreCollisionCheck(car.markers[i], true);
    }
    car.raycaster = std::make_unique<BareRaycaster>(world, car.chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    car.vehicle = std::make_unique<btRaycastVehicle>(tuning, car.chassis, car.raycaster.get());
    // Axis numbers for right, up and forward: x, y and z.
    car.vehicle->setCoordinateSystem(0, 1, 2);
    // The spring's natural frequency, 1.6 Hz, as about 10.05 rad/s.
    const float omega = 2 * math::kPi * 1.6f;
    // The inner loop adds front, then rear, for each side, so even wheel indices are front wheels.
    // Step() relies on this order.
    for (float x : {-0.76f, 0.76f}) {
      for (float z : {1.26f, -1.24f}) {
        btWheelInfo& w = car.vehicle->addWheel(btVector3(x, 0.46f, z) - com, btVector3(0, -1, 0),
                                               btVector3(-1, 0, 0), 0.25f, 0.31f, tuning, z > 0);
        // Bullet multiplies stiffness and damping by the chassis mass for each wheel, hence the
        // division by four and no mass here. Stiffness comes to about 25.3; damping, at 0.45 of
        // critical, to about 2.26.
        w.m_suspensionStiffness = omega * omega / 4;
        w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = 2 * 0.45f * omega / 4;
        w.m_maxSuspensionTravelCm = 25;
        w.m_maxSuspensionForce = 1200 * 9.81f * 4;
        w.m_frictionSlip = 1;
        w.m_rollInfluence = 0.2f;
      }
    }
    // The world now updates the vehicle within stepSimulation, so Step() only has to set its
    // controls.
    world.addAction(car.vehicle.get());
    cars.push_back(std::move(car));
  }

  void Step() {
    time += kStep;
    for (const Kinematic& k : kinematics) {
      Vec3 p;
      float yaw;
      KinematicPose(k.index, time, k.originX, p, yaw);
      k.body->setWorldTransform(At(p, yaw));
    }
    for (Car& c : cars) {
      // Read before the world steps, so the markers follow the pose that the chassis had at the
      // end of the previous step.
      const btTransform& t = c.chassis->getWorldTransform();
      c.markers[0]->setWorldTransform(
          t * btTransform(btQuaternion::getIdentity(), btVector3(0, 0.15f, 1.7f)));
      c.markers[1]->setWorldTransform(
          t * btTransform(btQuaternion::getIdentity(), btVector3(0, 0.15f, -1.9f)));
      // What the car's VehicleController asks for at this pace: half throttle below 30 km/h,
      // rolling resistance and engine braking above it, 45% of a 29.4 degree lock.
      const btVector3 v = c.chassis->getLinearVelocity();
      const float kmh = v.length() * 3.6f;
      // Air drag: it acts against the velocity and grows with the square of the speed, about 29 N
      // at 30 km/h. The body's linear damping is 0, so this is not counted twice.
      c.chassis->applyCentralForce(-0.5f * 1.2f * 0.7f * v.length() * v);
      for (int i = 0; i < 4; ++i) {
        const bool front = i % 2 == 0;
        c.vehicle->setSteeringValue(front ? 0.45f * 29.4f * math::kDeg2Rad : 0.0f, i);
        c.vehicle->applyEngineForce(front && kmh < 30 ? 1150.0f : 0.0f, i);
        // Bullet takes the brake as an impulse per step, so the force is multiplied by the step
        // length: (44 + 300) * 0.02 = 6.88 for a front wheel, 0.88 for a rear one.
        c.vehicle->setBrake(kmh < 30 ? 0.0f : (44.0f + (front ? 300.0f : 0.0f)) * kStep, i);
      }
    }
    // Zero substeps makes Bullet take exactly one step of the given length, with no time carried
    // over, so each call costs one step as in OurStep.
    world.stepSimulation(kStep, 0);
  }
};

void BM_PhysicsStepBareBullet(benchmark::State& state) {
  BareWorld w(static_cast<int>(state.range(0)));
  // The same 200 warm-up steps as in the benchmark of our layer, so both are measured from the
  // same moment of the drive.
  for (int i = 0; i < 200; ++i) w.Step();
  const long allocsBefore = pl::bench::AllocationCount();
  const long bulletBefore = g_bulletAllocations.load();
  long steps = 0;
  for (auto _ : state) {
    w.Step();
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(pl::bench::AllocationCount() - allocsBefore) / static_cast<double>(steps);
  state.counters["bullet_allocs_per_step"] =
      static_cast<double>(g_bulletAllocations.load() - bulletBefore) / static_cast<double>(steps);
  float speed = 0;
  for (auto& c : w.cars) speed += c.chassis->getLinearVelocity().length() * 3.6f / w.cars.size();
  state.counters["car_kmh"] = speed;
}
BENCHMARK(BM_PhysicsStepBareBullet)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pl

// The hooks go in before a benchmark builds its world, because memory must be given back through
// the allocator that it came from.
int main(int argc, char** argv) {
  // Bullet's own allocations are counted too.
  btAlignedAllocSetCustom(CountedAlloc, CountedFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
