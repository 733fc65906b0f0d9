/*
 * Answers beam queries with one flag and one angle test, and hands taps on to the carrier if there
 * is one. The flag drops when the carrier starts a drive and rises again when it reports the end.
 */
#include "game/gimmicks/reflector.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Veltrane {

void Reflector::OnAwake() { m_canReflect = true; }

void Reflector::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  ObjectBase::Setup(gameMgr, std::move(param));
  // Read only here, so the carrier has to claim the mirror before this call.
  const bool carried = m_parentObject.Get() != nullptr;
  if (engine::GameObject* mark = m_fixedMark.Get()) mark->SetActive(!carried);
  if (engine::GameObject* mark = m_carriedMark.Get()) mark->SetActive(carried);
}

void Reflector::OnTapEnter() {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapEnter();
}

void Reflector::OnTapStay(const engine::Vector3& moveVector) {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapStay(moveVector);
}

bool Reflector::CanReflect(const engine::Vector3& rayDir) {
  if (!m_canReflect) return false;
  // The angle between the way back to the beam's source and the mirror's
  // forward axis; clamped so rounding cannot leave acos's domain.
  const float cosine = std::clamp(glm::dot(-rayDir, GetForward()), -1.f, 1.f);
  // A head-on beam gives 0 degrees and one from behind more than 90, so both miss the band.
  const float angle = std::acos(cosine) * 57.29578f;
  return angle >= kMinReflectAngle - kAngleTolerance && angle <= kMaxReflectAngle + kAngleTolerance;
}

void Reflector::OnStartDriveContainer() { m_canReflect = false; }

void Reflector::OnEndDriveContainer() { m_canReflect = true; }

}  // namespace Veltrane
