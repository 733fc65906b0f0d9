/*
 * Relays taps to the carrier in m_parentObject, and in Setup moves colliders to the tap-only layer
 * if there is a carrier.
 */
#include "game/gimmicks/through_block.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace Veltrane {

void ThroughBlock::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  ObjectBase::Setup(gameMgr, std::move(param));
  // Without a carrier the children keep the layers they came with. The loop looks at direct
  // children only, so a collider deeper down keeps its layer.
  if (!m_parentObject.Get()) return;
  // Carriers set themselves as the parent before they call Setup.
  for (engine::Transform* child : transform().children())
    if (child->gameObject()->GetComponent<engine::Collider>()) child->gameObject()->SetLayer(engine::kTapOnlyLayer);
}

void ThroughBlock::OnTapEnter() {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapEnter();
}

void ThroughBlock::OnTapStay(const engine::Vector3& moveVector) {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapStay(moveVector);
}

void ThroughBlock::OnTapExit() {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapExit();
}

}  // namespace Veltrane
