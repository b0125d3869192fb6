// Base of everything a scene owns (scene objects and components): a name, an instance id and
// the life token that handles watch, so a handle reads empty once its target is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pl {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return _id; }
  // True from the moment Destroy() was asked for until the object is gone at the end of the
  // frame.
  bool destroyRequested() const { return _destroyRequested; }

 private:
  template <typename T>
  friend class Handle;
  friend class Scene;
  friend class SceneObject;

  std::shared_ptr<const char> _life;
  uint64_t _id;
  bool _destroyRequested = false;
};

}  // namespace pl
