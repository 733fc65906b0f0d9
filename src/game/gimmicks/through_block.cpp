#include "game/gimmicks/through_block.h"

namespace Veltrane {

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
