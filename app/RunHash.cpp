/*
 * Folds the end state of a run into one 64-bit number and formats it as text. RunHash feeds a
 * single Hasher with the frame count, then the scene's object tree through the recursive
 * AddObject, then the run state. The order and type of the values are part of the result, so
 * changing either gives the same run another hash.
 */
#include "app/RunHash.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/core/StaticHelper.h"

namespace pl::app {

namespace {

// FNV-1a, 64 bits: order-sensitive and byte-exact, which is what a replay check wants.
class Hasher {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      _h ^= bytes[i];
      _h *= 1099511628211ull;
    }
  }
  // Hashes the raw bytes, so T must have no padding. A std::string would land here and hash its
  // internals, hence the string_view casts at the calls.
  template <typename T>
  void Add(const T& value) {
    Bytes(&value, sizeof value);
  }
  void Add(std::string_view text) {
    // The length goes first so that "ab" then "c" differs from "a" then "bc".
    Add(text.size());
    Bytes(text.data(), text.size());
  }
  void Add(const Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Quat& q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
  }
  uint64_t value() const { return _h; }

 private:
  uint64_t _h = 14695981039346656037ull;
};

void AddObject(Hasher& h, const SceneObject& o) {
  h.Add(std::string_view(o.name()));
  h.Add(o.activeSelf());
  h.Add(o.transform().position());
  h.Add(o.transform().rotation());
  if (const auto* body = o.GetComponent<Rigidbody>()) {
    h.Add(body->velocity());
    h.Add(body->angularVelocity());
  }
  // The count fixes the shape of the tree: an object hashes differently as a child than as the
  // next sibling.
  h.Add(o.children().size());
  for (const SceneObject* child : o.children()) AddObject(h, *child);
}

}  // namespace

uint64_t RunHash(const Scene* scene) {
  Hasher h;
  h.Add(Time::frameCount());
  // Without a scene the hash covers the frame count alone.
  if (!scene) return h.value();
  h.Add(std::string_view(scene->name()));
  h.Add(scene->roots().size());
  for (const SceneObject* root : scene->roots()) AddObject(h, *root);
  if (const StaticHelper* run = StaticHelper::instance()) {
    for (int64_t v :
         {int64_t(run->currentLevel), run->targetTime, run->yourTime, int64_t(run->starsAwarded),
          int64_t(run->pointsWon), int64_t(run->pointsToDouble), int64_t(run->isRewind),
          int64_t(run->lastCheckpoint), int64_t(run->numberOfInfractions),
          int64_t(run->minusPointsWon), int64_t(run->seatBeltOn)}) {
      h.Add(v);
    }
  }
  return h.value();
}

std::string RunHashText(uint64_t hash) {
  // Sixteen digits and the closing null; a hash of 255 prints as 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace pl::app
