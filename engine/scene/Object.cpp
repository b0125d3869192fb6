/*
 * Gives each object a life token and the next instance id.
 */
#include "engine/scene/Object.h"

namespace pl {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : _life(std::make_shared<const char>(0)), _id(g_nextId++) {}

Object::~Object() = default;

}  // namespace pl
