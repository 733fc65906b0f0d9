// Makes scene objects from templates at a given placement. The copy wakes
// (its OnAwake runs) before CreateObject returns; callers then Setup it.
#pragma once

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Veltrane {

class ObjectCreator {
 public:
  ObjectCreator() = delete;

  // Attaches the copy under `parent` keeping its world placement, then sets
  // its world position and rotation and its local scale. Answers the new
  // object, or null without a template.
  static engine::GameObject* CreateObject(const engine::GameObject* tpl, engine::Transform* parent,
                                          const engine::Vector3& position, const engine::Quaternion& rotation,
                                          const engine::Vector3& scale);
  // The same at the top of the world.
  static engine::GameObject* CreateObject(const engine::GameObject* tpl, const engine::Vector3& position,
                                          const engine::Quaternion& rotation, const engine::Vector3& scale);
};

}  // namespace Veltrane
