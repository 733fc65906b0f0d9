/*
 * Creates one child and turns its local yaw a quarter step at a time. A tap or StepBack goes
 * through OnDriveRotate, which fixes the start and target yaw and raises m_isUpdateRotate, barring
 * a second turn meanwhile. UpdateRotate then writes the yaw on each frame until StepTurn finishes,
 * snaps the child to its stored pose and reports the end on a later update.
 */
#include "game/gimmicks/rotate_container.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/audio/sound_manager.h"
#include "game/gimmicks/carrier_support.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

void RotateContainer::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  ObjectBase::Setup(gameMgr, param);
  if (!param) {
    // A carrier nested in another carrier may be handed no record at all.
    DebugLog::WarningLog("Warning - RotateContainer::Setup() - ObjectParam is null...");
    return;
  }
  m_chaildGimmickKind = static_cast<OBJECT_KIND>(param->int1);
  m_offsetChildRotate = param->vector1;
  SetupChildGimmick(gameMgr, param);
}

void RotateContainer::SetupChildGimmick(GameManager* gameMgr, const std::shared_ptr<ObjectParam>& param) {
  (void)param;
  // _NONE is "carries nothing", even if some template had kept that kind.
  if (m_chaildGimmickKind == _NONE || !gameMgr) return;
  engine::GameObject* tpl = gameMgr->GetObjectTemplate(m_chaildGimmickKind);
  if (!tpl) return;
  engine::GameObject* obj = ObjectCreator::CreateObject(tpl, &transform(), transform().position(),
                                                        engine::Quaternion(1.f, 0.f, 0.f, 0.f), engine::Vector3(1.f));
  if (!obj) return;
  obj->transform().SetLocalEulerAngles(m_offsetChildRotate);
  // Taken after the offset rotation is written, so the quarter poses are counted from the child's
  // own starting rotation and not from identity.
  m_quarterPoses.Reset(obj->transform().localRotation());
  ObjectBase* child = obj->GetComponent<ObjectBase>();
  if (!child) return;
  m_childGimmick = child;
  // The parent must be known before the child's Setup runs: a Reflector picks its mark there by
  // whether it has a carrier.
  child->SetParentObject(this);
  child->Setup(gameMgr, m_childObjectParam);
}

void RotateContainer::OnUpdate() { UpdateRotate(); }

void RotateContainer::OnTapEnter() {
  OnDriveRotate();
  m_isTapped = true;
}

void RotateContainer::OnTapStay(const engine::Vector3& moveVector) {
  (void)moveVector;
  // Has no effect while a turn runs, so a finger held down starts the next step once the last one
  // is over.
  OnDriveRotate();
}

bool RotateContainer::OnDriveRotate(bool isClockwise) {
  ObjectBase* child = m_childGimmick.Get();
  if (m_isUpdateRotate || !child) return false;
  SetupRotateParam(isClockwise);
  child->OnStartDriveContainer();
  // Drops an end notice still owed from the previous turn: a step started before it went out gives
  // the child two starts and one end.
  m_isDrived = false;
  SoundManager::PlaySE(m_driveSE, &transform(), false, 0.f, 1.f);
  m_stepCount += isClockwise ? -1 : 1;
  return true;
}

// No finger is involved, so the turn ends as after a short tap.
bool RotateContainer::StepBack() { return OnDriveRotate(true); }

void RotateContainer::SetupRotateParam(bool isClockwise) {
  m_isUpdateRotate = true;
  m_timer = 0.f;
  const ObjectBase* child = m_childGimmick.Get();
  m_originChildEuler = child ? child->transform().localEulerAngles() : engine::Vector3(0.f);
  m_originRotateDegY = m_originChildEuler.y;
  m_targetRotateDegY = StepTargetYaw(isClockwise);
}

// The sum is left unwrapped so that the motion covers just one step: from 270 the target is 360,
// not 0, which would turn the child back by 270.
float RotateContainer::StepTargetYaw(bool isClockwise) const {
  const ObjectBase* child = m_childGimmick.Get();
  const float a = child ? child->transform().localEulerAngles().y : 0.f;
  return isClockwise ? a - m_rotateDegY : a + m_rotateDegY;
}

void RotateContainer::SetChildYaw(const engine::Vector3& from, float yaw) {
  ObjectBase* child = m_childGimmick.Get();
  if (!child) return;
  // Rewriting only the yaw turns the child about the carrier's vertical
  // axis, whatever its pitch and roll (z, then x, then y).
  child->transform().SetLocalEulerAngles({from.x, yaw, from.z});
}

void RotateContainer::SnapChildToQuarterPose() {
  if (ObjectBase* child = m_childGimmick.Get()) {
    engine::Transform& t = child->transform();
    t.RestoreLocalRotation(m_quarterPoses.Snap(t.localRotation()));
  }
}

// m_stepCount stays as it is, so StepCount does not include jumps.
bool RotateContainer::JumpToNextStep() {
  ObjectBase* child = m_childGimmick.Get();
  if (m_isUpdateRotate || !child) return false;
  // The same pose the last frame of a turn started here lands on.
  SetChildYaw(child->transform().localEulerAngles(), StepTargetYaw(false));
  SnapChildToQuarterPose();
  return true;
}

void RotateContainer::UpdateRotate() {
  ObjectBase* child = m_childGimmick.Get();
  if (m_isDrived && !m_isUpdateRotate) {
    if (!m_isTapped) {
      m_isDrived = false;
      if (child) child->OnEndDriveContainer();
    }
    return;
  }
  if (!m_isUpdateRotate) return;

  const float yaw =
      StepTurn(m_timer, m_rotateTime, m_isUpdateRotate, m_isDrived, m_originRotateDegY, m_targetRotateDegY);
  SetChildYaw(m_originChildEuler, yaw);
  if (!m_isUpdateRotate) SnapChildToQuarterPose();
  // Cleared on each turning frame, so the tap that began the turn does not hold back the end
  // notice after it.
  m_isTapped = false;
}

void RotateContainer::SetupShineCircleParticle(bool enabled) { SetShineCircleParticleEnable(enabled); }

}  // namespace Veltrane
