/*
 * Copies a template object through the running engine and places the copy in the scene. Without a
 * template or a running engine it logs a warning and answers null, so callers must check the
 * result.
 */
#include "game/play/object_creator.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/util/debug_log.h"

namespace Veltrane {

engine::GameObject* ObjectCreator::CreateObject(const engine::GameObject* tpl, engine::Transform* parent,
                                                const engine::Vector3& position, const engine::Quaternion& rotation,
                                                const engine::Vector3& scale) {
  if (!tpl) {
    DebugLog::WarningLog("Warning - ObjectCreator::CreateObject() - Template is null...");
    return nullptr;
  }
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) {
    DebugLog::WarningLog("Warning - ObjectCreator::CreateObject() - Engine is null...");
    return nullptr;
  }
  engine::GameObject* obj = engine->Instantiate(*tpl);
  engine::Transform& t = obj->transform();
  // Attached first, because attaching last with the world placement kept would refigure the local
  // scale. That scale multiplies with the parent's: 1 under a parent scaled by 2 shows at double
  // size.
  t.SetParent(parent, true);
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetLocalScale(scale);
  return obj;
}

engine::GameObject* ObjectCreator::CreateObject(const engine::GameObject* tpl, const engine::Vector3& position,
                                                const engine::Quaternion& rotation, const engine::Vector3& scale) {
  return CreateObject(tpl, nullptr, position, rotation, scale);
}

}  // namespace Veltrane
