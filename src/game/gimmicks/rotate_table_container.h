// A turntable: a carrier holding up to six children on its sides (in front,
// behind, left, right, above, below, 2 units from its centre) that turns all
// of them together by 90 degrees about its vertical axis on each tap. The
// stage manager (or the editor) appends the placement's child records to
// ChildObjectParams and then calls Setup with a record packing each child's
// kind, side and rotation; Setup creates the children under the turning root
// and shows one spoke line per child. A tap on the table, or one a child
// passes up, turns the root and the table's three decorative pieces by +90
// degrees over the turn time with a quadratic ease-out; every child is told
// when the drive starts and, on the first frame after the turn without a
// tap, that it has ended. While turning the table reports itself as
// driving, which holds off the completion judge.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/gimmicks/carrier_support.h"
#include "game/play/object_base.h"
#include "game/stage/placement_data.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Veltrane {

class RotateTableContainer : public ObjectBase {
  ENGINE_COMPONENT(RotateTableContainer)
 public:
  // The most children a table carries.
  static constexpr int CONTENT_GIMMICK_COUNT = 6;

  using ChildParamList = std::vector<std::shared_ptr<PlacementRotateTableContainer::ChildObjectParam>>;

  // Properties.
  const std::vector<engine::Ref<ObjectBase>>& ChildGimmicks() const { return m_childGimmicks; }
  // The children's records, appended by the creator before Setup.
  ChildParamList& ChildObjectParams() { return m_childObjectParams; }
  const ChildParamList& ChildObjectParams() const { return m_childObjectParams; }

  // Template settings. The line objects are one per child slot, each with a
  // line renderer; the root and the three pieces are turned together.
  void SetRotateTime(float seconds) { m_rotateTime = seconds; }
  void SetDriveSE(std::shared_ptr<engine::AudioClip> clip) { m_driveSE = std::move(clip); }
  void SetChildGimmickRoot(engine::Transform* root);
  // A line object may also carry a tap-only box collider: the table lays it
  // along its line, from the hub to the child, so the spoke takes taps.
  void SetChildGimmickLineObjects(const std::vector<engine::GameObject*>& lines);
  void SetVertexTransform(engine::Transform* t);
  void SetEdgeTransform(engine::Transform* t);
  void SetFaceTransform(engine::Transform* t);

  // Per child slot i: kind in int1-int4, int9, int11; side in int5-int8,
  // int10, int12; local rotation in vector1-vector6.
  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override;
  void OnTapEnter() override;
  void OnTapStay(const engine::Vector3& moveVector) override;
  void SetupShineCircleParticle(bool enabled) override;
  bool IsDriving() override { return m_isUpdateRotate; }

  // The table-local place of a side; the centre for _NONE or an unknown side.
  static engine::Vector3 GetOffsetPosition(PlacementRotateTableContainer::POSITION_DIR dir);

  // Turns the root and the three pieces at once to where the next turn
  // would end (the same 90 degrees about the same axis), without frames and
  // without driving the children; for tools that search the table's
  // states. Answers false, changing nothing, while a turn is under way.
  bool JumpToNextStep();

  // Turns the table back by one step (-90 degrees) with the same motion,
  // drive hooks and sound as a tap; for undo. Answers false, changing
  // nothing, while a turn is under way.
  bool StepBack();
  // Steps started so far, forward minus back.
  int StepCount() const { return m_stepCount; }

  float rotateTime() const { return m_rotateTime; }

 protected:
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  void SetupChildGimmick(GameManager* gameMgr, OBJECT_KIND kind, const std::shared_ptr<ObjectParam>& param,
                         const engine::Vector3& offsetPosition, const engine::Vector3& offsetRotate);
  void SetupChildGimmickLine();
  void UpdateChildGimmickLine();
  // Lays each active line object's tap collider along its spoke.
  void PlaceSpokeColliders();
  // Starts a turn; clockwise is the reverse step. Answers whether it did.
  bool OnDriveRotate(bool isClockwise = false);
  void SetupRotateParam(bool isClockwise);
  void UpdateRotate();
  // The root's local yaw at the end of a turn started now.
  float StepTargetYaw(bool isClockwise) const;
  // Sets the yaw of the root and the three pieces, keeping the root's tilt:
  // their local Euler angles become (from.x, yaw, from.z).
  void SetRootYaw(const engine::Vector3& from, float yaw);
  // At the end of a turn: the root and pieces stand exactly on a quarter pose.
  void SnapRootToQuarterPose();

  // Fields in declaration order.
  std::vector<engine::Ref<ObjectBase>> m_childGimmicks;
  ChildParamList m_childObjectParams;
  float m_rotateTime = 1.5f;
  float m_rotateDegY = 90.f;
  float m_timer = 0.f;
  float m_targetRotateDegY = 0.f;
  float m_originRotateDegY = 0.f;
  // The root's local Euler angles when the turn started, kept for every
  // frame of the turn so that rounding in reading them back cannot move the
  // pose the turn ends on.
  engine::Vector3 m_originRootEuler{0.f};
  bool m_isUpdateRotate = false;
  std::shared_ptr<engine::AudioClip> m_driveSE;
  engine::Ref<engine::Transform> m_childGimmickRoot;
  std::vector<engine::Ref<engine::GameObject>> m_childGimmickLineObjects;
  engine::Ref<engine::Transform> m_vertexTransform;
  engine::Ref<engine::Transform> m_edgeTransform;
  engine::Ref<engine::Transform> m_faceTransform;
  bool m_isTapped = false;
  bool m_isDrived = false;
  int m_stepCount = 0;
  // The root's four poses, from the rotation it had when the table was set up.
  QuarterPoses m_quarterPoses;
};

}  // namespace Veltrane
