/*
 * Forwards each tap event to the carrier held in m_parentObject; without a carrier the tap has no
 * effect.
 */
#include "game/gimmicks/block.h"

namespace Veltrane {

void Block::OnTapEnter() {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapEnter();
}

void Block::OnTapStay(const engine::Vector3& moveVector) {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapStay(moveVector);
}

void Block::OnTapExit() {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapExit();
}

}  // namespace Veltrane
