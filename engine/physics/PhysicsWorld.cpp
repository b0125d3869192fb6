/*
 * Mirrors a scene's colliders, rigidbodies and vehicles into a Bullet world and turns its contacts
 * into component callbacks. Registration and change calls mostly set dirty flags; Resolve then
 * builds what is waiting, at the next step or raycast. A step copies object poses into Bullet,
 * simulates, writes the dynamic bodies' poses back, and compares the touching pairs with those of
 * the step before. Callbacks run last and may remove colliders, so events carry handles and
 * registration serials that are checked before use. Bullet objects point back to their component
 * through the user pointer, and the user index says which type it is.
 */
#include "engine/physics/PhysicsWorld.h"

// Sections: the Bullet world and its pair filter; registration; building Bullet objects for
// colliders and rigidbodies; the step (pose sync, Bullet, write-back); contacts to callbacks.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SolidRay.h"
#include "engine/physics/VehicleController.h"

namespace pl {

using namespace physics;

namespace {

// The rigidbody a Bullet object moves with (nullptr: static).
Rigidbody* OwnerOfObject(const btCollisionObject* o);

// Colliders of one rigidbody never meet each other: a vehicle's marker triggers sit inside its
// own body collider.
struct SameBodyFilter : btOverlapFilterCallback {
  // A custom callback replaces Bullet's own group and mask test, so both directions are checked
  // here first. A static solid (group 2) and a static trigger (group 64) fail it: 64 & 17 is 0.
  // Two colliders without an owner are not the same body, hence the null test.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    Rigidbody* a = OwnerOfObject(static_cast<const btCollisionObject*>(p0->m_clientObject));
    Rigidbody* b = OwnerOfObject(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a == nullptr || a != b;
  }
};

// Stay is raised for trigger pairs; a solid contact gets Enter and Exit.
enum class Phase : uint8_t { Enter, Stay, Exit };

// Two colliders overlapping (trigger) or touching (solid) after a step; `a` has the lower id.
struct Contact {
  // Instance ids of `a` and `b`. Sorting by id and not by pointer keeps the callback order
  // independent of memory addresses.
  uint64_t lo = 0, hi = 0;
  bool trigger = false;
  Collider* a = nullptr;
  Collider* b = nullptr;
  Vec3 point{0};
  Vec3 normal{0};  // from b towards a

  bool operator<(const Contact& o) const {
    if (lo != o.lo) return lo < o.lo;
    if (hi != o.hi) return hi < o.hi;
    return trigger < o.trigger;
  }
  // The trigger flag is part of the identity: a collider switched from solid to trigger while
  // touching gives an exit for the solid pair and an enter for the trigger pair.
  bool SamePair(const Contact& o) const { return lo == o.lo && hi == o.hi && trigger == o.trigger; }
};

// A callback queued for Dispatch. It holds handles and the serials of the moment, because an
// earlier callback in the same step may destroy a collider or register it anew.
struct Event {
  Phase phase;
  bool trigger;
  Handle<Collider> a, b;
  uint32_t serialA, serialB;
  Vec3 point, normal;
};

// The centre goes through the object's scale and rotation, but the transform carries no scale:
// that is already in the shape. An unrotated object at (10, 0, 0) with scale 2 and centre (0, 1,
// 0) puts the shape at (10, 2, 0).
btTransform ColliderTransform(const Pose& pose, const Vec3& center) {
  return ToBt(pose.Apply(center), pose.rotation);
}

// A mirrored object has a negative scale, and a shape needs sizes: (-2, 1, 1) becomes (2, 1, 1).
Vec3 AbsScale(const Vec3& s) {
  return glm::abs(s);
}

}  // namespace

// The world is built from the four members declared before it, so they must stay above it: they
// are constructed earlier and destroyed later.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  SameBodyFilter filter;

  std::vector<Collider*> colliders;  // registration order, which keeps runs repeatable
  std::vector<Rigidbody*> bodies;
  std::vector<VehicleController*> vehicles;
  bool structureDirty = false;  // something waits to be built
  bool ownersDirty = false;     // a rigidbody came or went: colliders may change hands
  // Starts at 1, as 0 is what a collider holds before its first registration.
  uint32_t nextSerial = 1;

  // Pairs of this step and of the last one. `previous` must stay sorted for the merge in
  // CollectContacts; erasing a collider's pairs keeps that order.
  std::vector<Contact> current, previous;
  std::vector<Event> events;

  Impl() {
    world.setGravity(btVector3(0, kGravity, 0));
    // Static objects sleep and are refreshed by hand when they move.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  }
};

namespace {

// The user pointer is untyped, so the index has to be read before the cast.
Rigidbody* OwnerOfObject(const btCollisionObject* o) {
  switch (o->getUserIndex()) {
    case kColliderObject:
      return static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
    case kRigidbodyObject:
      return static_cast<Rigidbody*>(o->getUserPointer());
    default:
      return nullptr;
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), _impl(std::make_unique<Impl>()) {}

// Each Remove call takes its entry off the list, which is what ends these loops. Vehicles go
// before the bodies they are attached to.
PhysicsWorld::~PhysicsWorld() {
  // Normally everything has left through OnDisable; whatever has not lets go here so no Bullet
  // object outlives the world it sits in.
  while (!_impl->vehicles.empty()) RemoveVehicle(*_impl->vehicles.back());
  while (!_impl->bodies.empty()) RemoveRigidbody(*_impl->bodies.back());
  while (!_impl->colliders.empty()) RemoveCollider(*_impl->colliders.back());
}

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(_impl->colliders.size());
}
int PhysicsWorld::rigidbodyCount() const {
  return static_cast<int>(_impl->bodies.size());
}
// Pairs found by the last step, triggers included, less those of colliders removed since.
int PhysicsWorld::contactCount() const {
  return static_cast<int>(_impl->previous.size());
}

// ---- registration --------------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindOwner(Collider& c) {
  // Walks up from the collider's own object and takes the first registered body, so with nested
  // bodies the inner one wins. A rigidbody that is not in this world is passed over.
  for (SceneObject* o = &c.gameObject(); o; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* rb = ComponentCast<Rigidbody>(comp.get());
      if (rb && rb->_world == this) return rb;
    }
  }
  return nullptr;
}

// Registers without building: the shape and the owner come with the next Resolve. A second call
// returns early and so keeps the serial.
void PhysicsWorld::AddCollider(Collider& c) {
  if (c._world == this) return;
  c._world = this;
  c._serial = _impl->nextSerial++;
  c._owner = nullptr;
  c._needsBuild = true;
  _impl->colliders.push_back(&c);
  _impl->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c._world != this) return;
  Impl& m = *_impl;
  // Leaving the world is not a separation: the pairs are forgotten without exit callbacks.
  std::erase_if(m.previous, [&](const Contact& k) { return k.a == &c || k.b == &c; });
  std::erase_if(m.current, [&](const Contact& k) { return k.a == &c || k.b == &c; });
  Unbuild(c);  // the owner's compound lets go of the shape before it is freed
  c._owner = nullptr;
  // From here on Live() fails for this collider, so events already queued for it are dropped.
  c._world = nullptr;
  c._needsBuild = false;
  std::erase(m.colliders, &c);
}

// The old shape stays in the world until the next Resolve, so several changes in a row cost one
// rebuild.
void PhysicsWorld::ColliderChanged(Collider& c) {
  if (c._world != this) return;
  c._needsBuild = true;
  _impl->structureDirty = true;
}

void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
  if (rb._world == this) return;
  rb._world = this;
  rb._poseWritten = false;
  _impl->bodies.push_back(&rb);
  // Colliders on or below the object may have been static or part of an outer body until now, so
  // Resolve looks up their owners again.
  _impl->ownersDirty = true;
  _impl->structureDirty = true;
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
  if (rb._world != this) return;
  Impl& m = *_impl;
  // A Bullet vehicle is built on the body, so it has to go before the body does.
  for (VehicleController* v : m.vehicles) {
    if (v->_body == &rb) v->DropVehicle();
  }
  if (rb._body) {
    // Saved so that CreateBody can give the motion back if the component is enabled again. Bullet
    // works in radians per second and the component in degrees: pi is kept as 180.
    rb._velocity = ToVec3(rb._body->getLinearVelocity());
    rb._angularVelocity = ToVec3(rb._body->getAngularVelocity()) * math::kRad2Deg;
    if (rb._body->isInWorld()) m.world.removeRigidBody(rb._body.get());
  }
  // A collider with an owner has a Bullet object of its own when it is a trigger. That object must
  // leave the world before its shape is freed below.
  for (Collider* c : m.colliders) {
    if (c->_owner == &rb && c->_object) {
      m.world.removeCollisionObject(c->_object.get());
      c->_object.reset();
    }
  }
  // The body points at the compound or at a collider's shape, and the compound at the colliders'
  // shapes, so they are released in that order.
  rb._body.reset();
  rb._compound.reset();
  rb._solids.clear();
  // Its colliders wait, unbuilt, for the next step to find them a new owner or make them static.
  for (Collider* c : m.colliders) {
    if (c->_owner != &rb) continue;
    c->_shape.reset();
    c->_owner = nullptr;
    c->_childIndex = -1;
    c->_needsBuild = true;
  }
  rb._world = nullptr;
  std::erase(m.bodies, &rb);
  m.ownersDirty = true;
  m.structureDirty = true;
}

void PhysicsWorld::RigidbodyModeChanged(Rigidbody& rb) {
  if (rb._world != this || !rb._body) return;
  // Groups, flags and possibly the shape change with the mode: the body is rebuilt where its
  // transform is, at rest.
  rb._body->setLinearVelocity(btVector3(0, 0, 0));
  rb._body->setAngularVelocity(btVector3(0, 0, 0));
  rb._poseWritten = false;
  // Done at once and not left to Resolve: the solids keep their shapes, and adding the body again
  // files it under its new group.
  RebuildCompound(rb);
}

// Without a body there is nothing to mark, since CreateBody sets the flag itself.
void PhysicsWorld::RigidbodyShapeChanged(Rigidbody& rb) {
  if (rb._world != this || !rb._body) return;
  rb._compoundDirty = true;
  _impl->structureDirty = true;
}

void PhysicsWorld::AddVehicle(VehicleController& v) {
  if (std::find(_impl->vehicles.begin(), _impl->vehicles.end(), &v) != _impl->vehicles.end())
    return;
  _impl->vehicles.push_back(&v);
  _impl->structureDirty = true;
}

void PhysicsWorld::RemoveVehicle(VehicleController& v) {
  v.DropVehicle();
  std::erase(_impl->vehicles, &v);
}

// Resolve builds a vehicle for each controller that has none, so dropping it is how a change takes
// effect.
void PhysicsWorld::VehicleChanged(VehicleController& v) {
  v.DropVehicle();
  _impl->structureDirty = true;
}

// ---- building ------------------------------------------------------------------------------

void PhysicsWorld::Resolve() {
  Impl& m = *_impl;
  if (!m.structureDirty && !m.ownersDirty) return;
  // The stages depend on each other: owners first, then bodies for the solids to join, then
  // colliders, then the compounds made of their shapes, and vehicles last, on finished bodies.
  if (m.ownersDirty) {
    for (Collider* c : m.colliders) {
      Rigidbody* owner = FindOwner(*c);
      // Unbuild has to see the old owner, to take the solid out of that body, so the new one is
      // stored after it.
      if (owner != c->_owner || c->_needsBuild) {
        Unbuild(*c);
        c->_owner = owner;
        c->_needsBuild = true;
      }
    }
    m.ownersDirty = false;
  }
  for (Rigidbody* rb : m.bodies) {
    if (!rb->_body) CreateBody(*rb);
  }
  for (Collider* c : m.colliders) {
    if (!c->_needsBuild) continue;
    Unbuild(*c);
    // A newly added collider does not set ownersDirty, so its owner is looked up here. It must be
    // known before Build puts an object into the world, because the pair filter reads it.
    if (!c->_owner) c->_owner = FindOwner(*c);
    Build(*c);
  }
  // Runs after all colliders are built, so a body that gained five solids is assembled once.
  for (Rigidbody* rb : m.bodies) {
    if (rb->_compoundDirty) RebuildCompound(*rb);
  }
  for (VehicleController* v : m.vehicles) {
    if (!v->_vehicle) v->BuildVehicle(m.world);
  }
  m.structureDirty = false;
}

// Takes the collider out of Bullet but leaves it registered. The shape is freed last, once neither
// its own object nor the owner's body refers to it.
void PhysicsWorld::Unbuild(Collider& c) {
  Impl& m = *_impl;
  if (c._object) {
    m.world.removeCollisionObject(c._object.get());
    c._object.reset();
  }
  if (Rigidbody* owner = c._owner) {
    auto it = std::find(owner->_solids.begin(), owner->_solids.end(), &c);
    if (it != owner->_solids.end()) {
      owner->_solids.erase(it);
      // Also renumbers the remaining solids: when A leaves {A, B, C}, B gets child index 0 and C
      // gets 1.
      RebuildCompound(*owner);
    }
  }
  c._childIndex = -1;
  c._shape.reset();
}

// There are three outcomes: a solid with an owner becomes part of that body's shape, a trigger
// gets a collision object of its own, and a solid without an owner becomes a static body.
void PhysicsWorld::Build(Collider& c) {
  Impl& m = *_impl;
  // Cleared before anything can fail, so a broken mesh is logged once and not at every step. A
  // later change or a new owner sets it again.
  c._needsBuild = false;
  Pose pose = PoseOf(c.gameObject());
  c._shapeScale = AbsScale(pose.scale);
  if (c._owner && !c.CanMove()) {
    Log::Error("{} on \"{}\" cannot move with the rigidbody on \"{}\"; it is left out",
               c.type().name, c.gameObject().Path(), c._owner->gameObject().Path());
    return;
  }
  c._shape = c.CreateShape(c._shapeScale);
  if (!c._shape) return;
  c._syncedPosition = pose.position;
  c._syncedRotation = pose.rotation;
  // Nothing enters the world here: the flag makes Resolve rebuild the body with this shape
  // included.
  if (c._owner && !c._isTrigger) {
    c._owner->_solids.push_back(&c);
    c._owner->_compoundDirty = true;
    return;
  }
  btTransform t = ColliderTransform(pose, c._center);
  if (c._isTrigger) {
    const bool carried = c._owner != nullptr;
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c._shape.get());
    // Bullet still finds contacts for an object without contact response but does not push
    // anything apart. CollectContacts recognises triggers by the same flag.
    o->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (carried ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    o->setWorldTransform(t);
    o->setUserPointer(&c);
    o->setUserIndex(kColliderObject);
    m.world.addCollisionObject(o.get(), carried ? kBodyTrigger : kStaticTrigger,
                               carried ? kBodyTriggerMask : kStaticTriggerMask);
    // A carried trigger moves every step; a static one only when its object is moved.
    o->forceActivationState(carried ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c._object = std::move(o);
  } else {
    // Mass 0 makes the body static for Bullet. There is no motion state, so its pose comes from
    // setWorldTransform alone.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c._shape.get());
    info.m_friction = 0.8f;
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(t);
    b->setUserPointer(&c);
    b->setUserIndex(kColliderObject);
    m.world.addRigidBody(b.get(), kStatic, kStaticMask);
    c._object = std::move(b);
  }
}

void PhysicsWorld::CreateBody(Rigidbody& rb) {
  Pose pose = PoseOf(rb.gameObject());
  rb._compound = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rb._compound.get());
  info.m_friction = 0.8f;
  rb._body = std::make_unique<btRigidBody>(info);
  rb._bodyOffset = rb._centerOfMass;
  btTransform t = ToBt(pose.Apply(rb._bodyOffset), pose.rotation);
  rb._body->setWorldTransform(t);
  rb._body->setInterpolationWorldTransform(t);
  rb._body->setUserPointer(&rb);
  rb._body->setUserIndex(kRigidbodyObject);
  rb._body->setLinearVelocity(ToBt(rb._velocity));
  rb._body->setAngularVelocity(ToBt(rb._angularVelocity * math::kDeg2Rad));
  rb._poseWritten = false;
  rb._compoundDirty = true;
}

namespace {

// A solid's place in its body's frame, from local values only, so it keeps its bits while
// nothing moves inside the body.
btTransform ChildTransform(const Rigidbody& rb, const Vec3& bodyScale, const Collider& c) {
  // The relative pose stops below the body's object and so lacks its scale, which is multiplied in
  // here. With a child at (0, 1, 0), a body offset of (0, 0.5, 0) and a body scale of 2, the solid
  // sits at (0, 1, 0) from the body's origin.
  Pose rel = PoseOf(c.gameObject(), &rb.gameObject());
  return ToBt(bodyScale * (rel.Apply(c.center()) - rb.bodyOffset()), rel.rotation);
}

}  // namespace

// Chooses the body's shape and origin anew and puts it back into the world. Every entry in _solids
// must have a live _shape at this point; Build and Unbuild see to that.
void PhysicsWorld::RebuildCompound(Rigidbody& rb) {
  if (!rb._body) return;
  Impl& m = *_impl;
  if (rb._body->isInWorld()) m.world.removeRigidBody(rb._body.get());
  const Pose bodyPose = PoseOf(rb.gameObject());
  // One collider on the body's own object needs no compound: the body takes its shape, its
  // origin at the collider's centre. A dynamic body keeps its origin at the centre of mass.
  Collider* only = rb._solids.size() == 1 ? rb._solids[0] : nullptr;
  const bool single = only && &only->gameObject() == &rb.gameObject() &&
                      (rb._isKinematic || only->center() == rb._centerOfMass);
  rb._hasChildSolids = false;
  // Stays null in the single case, which SyncBeforeStep takes as having no child transforms to
  // update.
  std::unique_ptr<btCompoundShape> compound;
  if (single) {
    rb._bodyOffset = only->center();
    only->_childIndex = 0;
    rb._body->setCollisionShape(only->_shape.get());
  } else {
    rb._bodyOffset = rb._centerOfMass;
    compound = std::make_unique<btCompoundShape>(false);
    for (size_t i = 0; i < rb._solids.size(); ++i) {
      Collider* c = rb._solids[i];
      compound->addChildShape(ChildTransform(rb, bodyPose.scale, *c), c->_shape.get());
      // The index matches both the place in _solids and the compound's child order. ColliderOf
      // relies on that to turn a contact back into a collider.
      c->_childIndex = static_cast<int>(i);
      rb._hasChildSolids = rb._hasChildSolids || &c->gameObject() != &rb.gameObject();
    }
    rb._body->setCollisionShape(compound.get());
  }
  rb._compound = std::move(compound);  // the old one goes once the body no longer uses it
  rb._compoundDirty = false;
  // The transform holds the body's latest pose (written back after every step).
  btTransform t = ToBt(bodyPose.Apply(rb._bodyOffset), bodyPose.rotation);
  rb._body->setWorldTransform(t);
  rb._body->setInterpolationWorldTransform(t);
  AddBodyToWorld(rb);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& rb) {
  Impl& m = *_impl;
  // Bullet files the body as static, kinematic or dynamic by its flags when it is added.
  rb.ApplySettings();
  if (rb._isKinematic) {
    m.world.addRigidBody(rb._body.get(), kKinematic, kKinematicMask);
  } else {
    m.world.addRigidBody(rb._body.get(), kDynamic, kDynamicMask);
  }
  // Bodies never sleep: the game has a handful of them, and a sleeping body would stop
  // reporting the triggers it rests in.
  rb._body->forceActivationState(DISABLE_DEACTIVATION);
}

// ---- queries -------------------------------------------------------------------------------

namespace {

// An object counts as being under itself.
bool Under(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* up = &o; up; up = up->parent()) {
    if (up == &root) return true;
  }
  return false;
}

struct RayIgnoring : SolidRay {
  const SceneObject* ignore;
  RayIgnoring(const btVector3& a, const btVector3& b, const SceneObject* i)
      : SolidRay(a, b), ignore(i) {}
  // For a rigidbody the body's object decides for all its solids together.
  bool Skip(const btCollisionObject* o) const override {
    if (!ignore) return false;
    switch (o->getUserIndex()) {
      case kColliderObject:
        return Under(static_cast<const Collider*>(o->getUserPointer())->gameObject(), *ignore);
      case kRigidbodyObject:
        return Under(static_cast<const Rigidbody*>(o->getUserPointer())->gameObject(), *ignore);
      default:
        return false;
    }
  }
};

}  // namespace

// `hit` is written only when the result is true. A ray without length has no direction and hits
// nothing.
bool PhysicsWorld::Raycast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                           const SceneObject* ignore) {
  if (from == to) return false;
  // Lets the ray meet colliders enabled since the last step. Built ones that were moved since then
  // are still where the last sync put them.
  Resolve();
  const btVector3 a = ToBt(from), b = ToBt(to);
  RayIgnoring ray(a, b, ignore);
  _impl->world.getBroadphase()->rayTest(a, b, ray);
  if (!ray.object) return false;
  hit.point = ToVec3(a.lerp(b, ray.fraction));
  // Without a usable normal the hit is taken to face the start of the ray.
  const btVector3 n = ray.normal.fuzzyZero() ? (a - b) : ray.normal;
  hit.normal = glm::normalize(ToVec3(n));
  // The fraction runs from 0 at `from` to 1 at `to`: 0.25 of a 10 m ray is a hit at 2.5 m.
  hit.distance = glm::distance(from, to) * static_cast<float>(ray.fraction);
  hit.collider = ColliderOf(ray.object, ray.childIndex);
  return true;
}

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *_impl;
  // The order matters: bodies must exist before poses are copied, vehicles act on the synced
  // poses, and contacts are read after the simulation that made them. Callbacks come last, when no
  // loop here is walking Bullet's data.
  Resolve();
  SyncBeforeStep();
  for (VehicleController* v : m.vehicles) v->PreStep(dt);
  // With 0 substeps allowed, Bullet advances by exactly dt in one go and does not interpolate.
  m.world.stepSimulation(dt, 0);
  SyncAfterStep();
  for (VehicleController* v : m.vehicles) v->PostStep(dt);
  CollectContacts();
  Dispatch();
}

void PhysicsWorld::SyncBeforeStep() {
  Impl& m = *_impl;
  for (Rigidbody* rb : m.bodies) {
    btRigidBody* body = rb->_body.get();
    if (!body || !body->isInWorld()) continue;
    Pose pose = PoseOf(rb->gameObject());
    rb->_stepPosition = pose.position;
    rb->_stepRotation = pose.rotation;
    rb->_stepScale = pose.scale;
    if (rb->_isKinematic) {
      // The interpolation transform is left at the last pose on purpose: Bullet derives a
      // kinematic body's velocity from the difference. A move of 0.1 m in a step of 0.02 s counts
      // as 5 m/s.
      body->setWorldTransform(ToBt(pose.Apply(rb->_bodyOffset), pose.rotation));
    } else if (!rb->_poseWritten || pose.position != rb->_readPosition ||
               pose.rotation != rb->_readRotation) {
      // The game placed the body (a spawn, a reset): it jumps there and keeps its velocity.
      btTransform t = ToBt(pose.Apply(rb->_bodyOffset), pose.rotation);
      body->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
      rb->_readPosition = pose.position;
      rb->_readRotation = pose.rotation;
      rb->_poseWritten = true;
    }
  }
  bool rebuilt = false;
  for (Collider* c : m.colliders) {
    if (!c->_shape) continue;
    Pose pose = PoseOf(c->gameObject());
    // The scale is baked into the shape, so a new scale needs a new shape and not just a new
    // transform.
    if (AbsScale(pose.scale) != c->_shapeScale) {
      c->_needsBuild = true;
      rebuilt = true;
      continue;
    }
    Rigidbody* owner = c->_owner;
    if (owner && !c->_isTrigger) {
      // A solid on the body's own object moves with the body and has nothing to update.
      if (&c->gameObject() == &owner->gameObject() || !owner->_compound) continue;
      // A solid on a child object follows that object inside its body.
      btTransform t = ChildTransform(*owner, owner->_stepScale, *c);
      // An exact comparison is enough, as ChildTransform gives the same bits while nothing moves.
      // It spares still children the recalculation of the compound's bounds.
      if (!(t == owner->_compound->getChildTransform(c->_childIndex))) {
        owner->_compound->updateChildTransform(c->_childIndex, t, true);
      }
      continue;
    }
    btCollisionObject* o = c->_object.get();
    if (!o) continue;
    // A carried trigger never sleeps, so the step refreshes its bounds. A static object does
    // sleep, so after a move its bounds are updated by hand.
    if (owner) {
      o->setWorldTransform(ColliderTransform(pose, c->_center));
    } else if (pose.position != c->_syncedPosition || pose.rotation != c->_syncedRotation) {
      o->setWorldTransform(ColliderTransform(pose, c->_center));
      m.world.updateSingleAabb(o);
    }
    c->_syncedPosition = pose.position;
    c->_syncedRotation = pose.rotation;
  }
  // Waits for the end of the loop, so any number of rescaled colliders share one Resolve, still
  // ahead of the simulation.
  if (rebuilt) {
    m.structureDirty = true;
    Resolve();
  }
}

void PhysicsWorld::SyncAfterStep() {
  Impl& m = *_impl;
  for (Rigidbody* rb : m.bodies) {
    btRigidBody* body = rb->_body.get();
    // For a kinematic body the object's transform drives Bullet, so nothing is written back.
    if (!body || !body->isInWorld() || rb->_isKinematic) continue;
    const btTransform& t = body->getWorldTransform();
    Quat q = glm::normalize(ToQuat(t.getRotation()));
    // Bullet's origin sits at the body offset, not at the object's origin. With an offset of (0,
    // 0.5, 0), scale 1 and no rotation, a body at height 2 puts the object at 1.5.
    Vec3 p = ToVec3(t.getOrigin()) - q * (rb->_stepScale * rb->_bodyOffset);
    SceneObject& o = rb->gameObject();
    o.transform().SetPositionAndRotation(p, q);
    // Read back through the same walk that SyncBeforeStep uses. Conversion through the parents can
    // round, and comparing with p and q themselves could then look like a move made by the game.
    Pose back = PoseOf(o);
    rb->_readPosition = back.position;
    rb->_readRotation = back.rotation;
    rb->_poseWritten = true;
  }
}

// ---- contacts to callbacks -----------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
  switch (o->getUserIndex()) {
    case kColliderObject:
      return static_cast<Collider*>(o->getUserPointer());
    case kRigidbodyObject: {
      // A contact with a compound names the child shape it touched.
      const auto& solids = static_cast<Rigidbody*>(o->getUserPointer())->_solids;
      if (childIndex >= 0 && childIndex < static_cast<int>(solids.size()))
        return solids[childIndex];
      // Without a usable index a lone solid is the answer; among several there is no telling which
      // was touched.
      return solids.size() == 1 ? solids[0] : nullptr;
    }
    default:
      return nullptr;
  }
}

void PhysicsWorld::CollectContacts() {
  Impl& m = *_impl;
  m.current.clear();
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
    const int points = pm->getNumContacts();
    // Bullet keeps a manifold while two bounding boxes overlap, so one without points means near,
    // not touching.
    if (points == 0) continue;
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    // Triggers report real overlap; solids report touching within the contact distance.
    float best = trigger ? 0.0f : kContactDistance;
    int bestIndex = -1;
    for (int j = 0; j < points; ++j) {
      float d = pm->getContactPoint(j).getDistance();
      if (d <= best) {
        best = d;
        bestIndex = j;
      }
    }
    if (bestIndex < 0) continue;
    const btManifoldPoint& pt = pm->getContactPoint(bestIndex);
    Collider* c0 = ColliderOf(o0, pt.m_index0);
    Collider* c1 = ColliderOf(o1, pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    Contact k;
    k.trigger = trigger;
    Vec3 normalOnB = ToVec3(pt.m_normalWorldOnB);  // points from body1 towards body0
    k.point = ToVec3(pt.getPositionWorldOnB());
    // The lower id always becomes `a`, so a pair has the same key whichever way round Bullet lists
    // it. The normal is flipped along with the swap.
    if (c0->instanceId() < c1->instanceId()) {
      k.a = c0;
      k.b = c1;
      k.normal = normalOnB;
    } else {
      k.a = c1;
      k.b = c0;
      k.normal = -normalOnB;
    }
    k.lo = k.a->instanceId();
    k.hi = k.b->instanceId();
    m.current.push_back(k);
  }
  std::sort(m.current.begin(), m.current.end());
  // Two colliders may share more than one manifold; keeping one entry per pair gives one event per
  // pair.
  m.current.erase(std::unique(m.current.begin(), m.current.end(),
                              [](const Contact& x, const Contact& y) { return x.SamePair(y); }),
                  m.current.end());

  // Merge with the last step's pairs: new ones enter, kept triggers stay, missing ones exit.
  m.events.clear();
  auto push = [&](Phase phase, const Contact& k) {
    m.events.push_back(Event{phase, k.trigger, Handle<Collider>(k.a), Handle<Collider>(k.b),
                             k.a->_serial, k.b->_serial, k.point, k.normal});
  };
  size_t i = 0, j = 0;
  // Both lists are sorted, so one pass finds the differences. With current {1-2, 3-4} and previous
  // {1-2, 2-5}, pair 1-2 is kept, 2-5 exits and 3-4 enters.
  while (i < m.current.size() || j < m.previous.size()) {
    if (j == m.previous.size() || (i < m.current.size() && m.current[i] < m.previous[j])) {
      push(Phase::Enter, m.current[i++]);
    } else if (i == m.current.size() || m.previous[j] < m.current[i]) {
      push(Phase::Exit, m.previous[j++]);
    } else {
      if (m.current[i].trigger) push(Phase::Stay, m.current[i]);
      ++i;
      ++j;
    }
  }
  // This step's pairs become the reference for the next one; the old list is cleared there before
  // it is filled again.
  m.previous.swap(m.current);
}

// The serial catches a collider that was disabled and enabled again: it is in the world, but the
// event belongs to its earlier registration.
bool PhysicsWorld::Live(const Collider* c, uint32_t serial) const {
  return c && c->_world == this && c->_serial == serial;
}

void PhysicsWorld::Dispatch() {
  Impl& m = *_impl;
  for (size_t i = 0; i < m.events.size(); ++i) {
    const Event& e = m.events[i];
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!Live(a, e.serialA) || !Live(b, e.serialB)) continue;
    Tell(*a, e.serialA, *b, e.serialB, static_cast<int>(e.phase), e.trigger, e.point, e.normal);
    // The first side's callbacks may have removed either collider, so both are checked again
    // before the second side is told.
    if (!Live(a, e.serialA) || !Live(b, e.serialB)) continue;
    // The stored normal points from b to a; each side is told the direction from the other towards
    // itself.
    Tell(*b, e.serialB, *a, e.serialA, static_cast<int>(e.phase), e.trigger, e.point, -e.normal);
  }
}

void PhysicsWorld::Tell(Collider& self, uint32_t selfSerial, Collider& other, uint32_t otherSerial,
                        int phase, bool trigger, const Vec3& point, const Vec3& normal) {
  SceneObject& own = self.gameObject();
  TellObject(own, self, selfSerial, other, otherSerial, phase, trigger, point, normal);
  Rigidbody* rb = self._owner;
  // Components on the body's object hear about contacts of its child colliders too. A collider on
  // that same object is told once, not twice.
  if (rb && &rb->gameObject() != &own && Live(&self, selfSerial) && Live(&other, otherSerial)) {
    TellObject(rb->gameObject(), self, selfSerial, other, otherSerial, phase, trigger, point,
               normal);
  }
}

void PhysicsWorld::TellObject(SceneObject& target, Collider& self, uint32_t selfSerial,
                              Collider& other, uint32_t otherSerial, int phase, bool trigger,
                              const Vec3& point, const Vec3& normal) {
  Scene& s = scene();
  const auto& components = target.components();
  // Callbacks may add components (the list grows) or deactivate either side; walk by index
  // and stop once either collider has left the world.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    if (trigger) {
      switch (static_cast<Phase>(phase)) {
        case Phase::Enter:
          s.Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
          break;
        case Phase::Stay:
          s.Guard(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
          break;
        case Phase::Exit:
          s.Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
          break;
      }
    } else {
      Rigidbody* mine = self._owner;
      Rigidbody* theirs = other._owner;
      // Worked out anew for each component, since an earlier callback may have changed a velocity.
      // A side without a rigidbody counts as standing still.
      Vec3 relative = (mine ? mine->velocity() : Vec3(0)) - (theirs ? theirs->velocity() : Vec3(0));
      Collision collision{other, other.gameObject(), theirs, point, normal, relative};
      if (static_cast<Phase>(phase) == Phase::Enter) {
        s.Guard(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
      } else {
        s.Guard(*c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
      }
    }
    if (!Live(&self, selfSerial) || !Live(&other, otherSerial)) return;
  }
}

}  // namespace pl
