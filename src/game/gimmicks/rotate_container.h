// A carrier that turns its one child by 90 degrees about its own vertical
// axis on each tap. The stage manager (or the editor) hands it the child's
// own record through SetChildObjectParam and then calls Setup, which creates
// the child at the carrier's position with the given local rotation. A tap
// on the carrier, or one the child passes up, turns the child's local yaw by
// +90 degrees over the turn time with a quadratic ease-out; the child is told
// when the drive starts and, on the first frame after the turn without a
// tap, that it has ended. While turning the carrier reports itself as
// driving, which holds off the completion judge.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/gimmicks/carrier_support.h"
#include "game/play/object_base.h"
#include "game/stage/object_param.h"

namespace Veltrane {

class RotateContainer : public ObjectBase {
  ENGINE_COMPONENT(RotateContainer)
 public:
  // Properties.
  OBJECT_KIND ChildGimmickKind() const { return m_chaildGimmickKind; }
  // The carried child's own parameters, handed over before Setup.
  const std::shared_ptr<ObjectParam>& ChildObjectParam() const { return m_childObjectParam; }
  void SetChildObjectParam(std::shared_ptr<Veltrane::ObjectParam> p) { m_childObjectParam = std::move(p); }

  // Template settings.
  void SetRotateTime(float seconds) { m_rotateTime = seconds; }
  void SetDriveSE(std::shared_ptr<engine::AudioClip> clip) { m_driveSE = std::move(clip); }

  // vector1: the child's local rotation (Euler degrees); int1: its kind.
  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override;
  void OnTapEnter() override;
  void OnTapStay(const engine::Vector3& moveVector) override;
  void SetupShineCircleParticle(bool enabled) override;
  bool IsDriving() override { return m_isUpdateRotate; }

  // Turns the child at once to where its next turn would end (the same 90
  // degrees about the same axis), without frames and without driving the
  // child; for tools that search the carrier's states. Answers false,
  // changing nothing, where a tap would not turn it (a turn under way, no
  // child).
  bool JumpToNextStep();

  // Turns the child back by one step (-90 degrees) with the same motion,
  // drive hooks and sound as a tap; for undo. Answers false, changing
  // nothing, where a tap would not turn it (a turn under way, no child).
  bool StepBack();
  // Steps started so far, forward minus back.
  int StepCount() const { return m_stepCount; }

  ObjectBase* ChildGimmick() const { return m_childGimmick.Get(); }
  float rotateTime() const { return m_rotateTime; }

 protected:
  void OnUpdate() override;

 private:
  void SetupChildGimmick(GameManager* gameMgr, const std::shared_ptr<ObjectParam>& param);
  // Starts a turn; clockwise is the reverse step. Answers whether it did.
  bool OnDriveRotate(bool isClockwise = false);
  void SetupRotateParam(bool isClockwise);
  void UpdateRotate();
  // The child's local yaw at the end of a turn started now.
  float StepTargetYaw(bool isClockwise) const;
  // The child's local Euler angles become (from.x, yaw, from.z).
  void SetChildYaw(const engine::Vector3& from, float yaw);
  // At the end of a turn: the child stands exactly on its quarter pose.
  void SnapChildToQuarterPose();

  // Fields in declaration order.
  float m_rotateTime = 0.5f;
  float m_rotateDegY = 90.f;
  float m_timer = 0.f;
  float m_targetRotateDegY = 0.f;
  float m_originRotateDegY = 0.f;
  // The child's local Euler angles when the turn started: every frame of the
  // turn keeps their pitch and roll. Read back from the rotation each frame
  // instead, they would drift by rounding, and the turn would end a hair
  // away from the pose JumpToNextStep gives.
  engine::Vector3 m_originChildEuler{0.f};
  bool m_isUpdateRotate = false;
  OBJECT_KIND m_chaildGimmickKind = _NONE;
  engine::Ref<ObjectBase> m_childGimmick;
  engine::Vector3 m_offsetChildRotate{0.f};
  std::shared_ptr<Veltrane::ObjectParam> m_childObjectParam;
  std::shared_ptr<engine::AudioClip> m_driveSE;
  bool m_isTapped = false;
  bool m_isDrived = false;
  int m_stepCount = 0;
  // The child's four poses, from the rotation it was created with.
  QuarterPoses m_quarterPoses;
};

}  // namespace Veltrane
