// The children a UI layout places: active ones not on their way out, so a
// button destroyed this frame leaves its place to the rest at once.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Veltrane {

inline bool IsLaidOut(const engine::Transform* child) {
  const engine::GameObject* obj = child->gameObject();
  return obj->activeSelf() && !obj->IsDestroyed();
}

}  // namespace Veltrane
