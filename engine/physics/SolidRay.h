// Internal to engine/physics: a ray through the broadphase that hits solid colliders only
// (never a trigger volume), nearest first. Boxes and spheres are hit analytically: Bullet's
// general convex ray test misses large boxes (a road slab a few hundred metres long) more often
// than it hits them. A ray that starts inside a box does not hit that box. Used by the wheels
// of a vehicle and by PhysicsWorld::Raycast.
#pragma once

#include <algorithm>

#include "engine/physics/BulletBridge.h"

namespace pl::physics {

struct SolidRay : btBroadphaseRayCallback {
  btVector3 from, to;
  const btCollisionObject* skip;
  const btCollisionObject* object = nullptr;  // the nearest solid hit, or nullptr
  int childIndex = -1;                        // its compound child shape, -1 if none
  btScalar fraction = 1;                      // of the way from `from` to `to`
  btVector3 normal{0, 1, 0};                  // of the surface hit, not normalised

  SolidRay(const btVector3& a, const btVector3& b, const btCollisionObject* s = nullptr)
      : from(a), to(b), skip(s) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (!(proxy->m_collisionFilterGroup & kWheelRayMask) ||
        !(proxy->m_collisionFilterMask & kDynamic))
      return true;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o != skip && !Skip(o)) Test(o, o->getCollisionShape(), o->getWorldTransform(), -1);
    return true;
  }

  // Further objects a caller leaves out (the ones of its own vehicle, say).
  virtual bool Skip(const btCollisionObject* /*o*/) const { return false; }

  void Take(const btCollisionObject* o, int child, btScalar t, const btVector3& n) {
    if (t < 0 || t >= fraction) return;
    fraction = t;
    normal = n;
    object = o;
    childIndex = child;
  }

  void Test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& t,
            int child) {
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        TestBox(o, child, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t);
        return;
      case SPHERE_SHAPE_PROXYTYPE:
        TestSphere(o, child, static_cast<const btSphereShape*>(shape)->getRadius(), t.getOrigin());
        return;
      case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < c->getNumChildShapes(); ++i)
          Test(o, c->getChildShape(i), t * c->getChildTransform(i), child < 0 ? i : child);
        return;
      }
      default: {
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        hit.m_closestHitFraction = fraction;
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o),
                                        const_cast<btCollisionShape*>(shape), t, hit);
        if (hit.hasHit()) Take(o, child, hit.m_closestHitFraction, hit.m_hitNormalWorld);
        return;
      }
    }
  }

  // Slab test in the box's own space.
  void TestBox(const btCollisionObject* o, int child, const btVector3& half, const btTransform& t) {
    btTransform inv = t.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
      if (btFabs(d[i]) < SIMD_EPSILON) {
        if (a[i] < -half[i] || a[i] > half[i]) return;
        continue;
      }
      btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
      btScalar s = -1;
      if (t0 > t1) {
        std::swap(t0, t1);
        s = 1;
      }
      if (t0 > enter) {
        enter = t0;
        axis = i;
        side = s;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return;
    }
    if (axis < 0) return;  // the ray starts inside: nothing to stand on from in there
    btVector3 n(0, 0, 0);
    n[axis] = side;
    Take(o, child, enter, t.getBasis() * n);
  }

  void TestSphere(const btCollisionObject* o, int child, btScalar r, const btVector3& c) {
    btVector3 d = to - from, m = from - c;
    btScalar a = d.dot(d), b = m.dot(d), k = m.dot(m) - r * r;
    if (k <= 0 || a <= 0) return;
    btScalar disc = b * b - a * k;
    if (disc < 0) return;
    btScalar t = (-b - btSqrt(disc)) / a;
    Take(o, child, t, (from + d * t - c));
  }
};

}  // namespace pl::physics
