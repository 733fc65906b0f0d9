/*
 * Builds up to six children around a hub and turns them together by turning one shared root. Setup
 * reads each child's kind, side and rotation from the packed record, creates the child in the
 * table's own space, then hangs it under the root. A tap or StepBack enters OnDriveRotate, which
 * stores the start and target yaw; UpdateRotate then writes the yaw to the root and the three
 * pieces until StepTurn ends the turn, and tells the children on a later update. The late update
 * redraws the spokes from the children's world positions, so they need no angle of their own.
 */
#include "game/gimmicks/rotate_table_container.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "game/audio/sound_manager.h"
#include "game/gimmicks/carrier_support.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

namespace {

using POSITION_DIR = PlacementRotateTableContainer::POSITION_DIR;

// Where child slot i keeps its kind, side and rotation in the packed record.
// Slots 4 and 5 keep kind and side side by side, after the first four runs.
struct SlotLayout {
  int32_t ObjectParam::*kind;
  int32_t ObjectParam::*side;
  engine::Vector3 ObjectParam::*rotation;
};
// Member pointers let Setup read the six slots in one loop: slot 1 takes int2, int6 and vector2,
// slot 4 takes int9, int10 and vector5. The rows are the record's format, so a changed row would
// hand a child another slot's data.
constexpr SlotLayout kSlots[RotateTableContainer::CONTENT_GIMMICK_COUNT] = {
    {&ObjectParam::int1, &ObjectParam::int5, &ObjectParam::vector1},
    {&ObjectParam::int2, &ObjectParam::int6, &ObjectParam::vector2},
    {&ObjectParam::int3, &ObjectParam::int7, &ObjectParam::vector3},
    {&ObjectParam::int4, &ObjectParam::int8, &ObjectParam::vector4},
    {&ObjectParam::int9, &ObjectParam::int10, &ObjectParam::vector5},
    {&ObjectParam::int11, &ObjectParam::int12, &ObjectParam::vector6},
};

}  // namespace

void RotateTableContainer::SetChildGimmickRoot(engine::Transform* root) { m_childGimmickRoot = root; }
void RotateTableContainer::SetVertexTransform(engine::Transform* t) { m_vertexTransform = t; }
void RotateTableContainer::SetEdgeTransform(engine::Transform* t) { m_edgeTransform = t; }
void RotateTableContainer::SetFaceTransform(engine::Transform* t) { m_faceTransform = t; }

void RotateTableContainer::SetChildGimmickLineObjects(const std::vector<engine::GameObject*>& lines) {
  m_childGimmickLineObjects.assign(lines.begin(), lines.end());
}

// Sides arrive as raw integers cast to the enum, so a value outside it is possible and must still
// give a position.
engine::Vector3 RotateTableContainer::GetOffsetPosition(POSITION_DIR dir) {
  switch (dir) {
    case POSITION_DIR::FRONT: return {0.f, 0.f, 2.f};
    case POSITION_DIR::BACK: return {0.f, 0.f, -2.f};
    case POSITION_DIR::LEFT: return {-2.f, 0.f, 0.f};
    case POSITION_DIR::RIGHT: return {2.f, 0.f, 0.f};
    case POSITION_DIR::TOP: return {0.f, 2.f, 0.f};
    case POSITION_DIR::BOTTOM: return {0.f, -2.f, 0.f};
    default: return {0.f, 0.f, 0.f};
  }
}

void RotateTableContainer::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  ObjectBase::Setup(gameMgr, param);
  if (!m_childGimmickRoot)
    DebugLog::WarningLog("Warning - RotateTableContainer::Setup() - ChildGimmickRoot is null...");
  else
    m_quarterPoses.Reset(m_childGimmickRoot->localRotation());
  if (param) {
    // Records past the sixth are ignored, since kSlots has no row for them.
    const size_t count = std::min<size_t>(m_childObjectParams.size(), CONTENT_GIMMICK_COUNT);
    for (size_t i = 0; i < count; ++i) {
      // A missing record describes no child; its packed slot holds only
      // zeros, which would otherwise read as a launcher.
      const auto& record = m_childObjectParams[i];
      if (!record) continue;
      const SlotLayout& slot = kSlots[i];
      SetupChildGimmick(gameMgr, static_cast<OBJECT_KIND>((*param).*slot.kind), record->childParam,
                        GetOffsetPosition(static_cast<POSITION_DIR>((*param).*slot.side)), (*param).*slot.rotation);
    }
  } else if (!m_childObjectParams.empty()) {
    // Reported only when child records are waiting; a table without children needs no packed
    // record.
    DebugLog::WarningLog("Warning - RotateTableContainer::Setup() - ObjectParam is null...");
  }
  // The lines must be switched on or off first, because PlaceSpokeColliders passes over inactive
  // ones.
  SetupChildGimmickLine();
  // Spokes take taps from the first frame, before the lines are drawn.
  PlaceSpokeColliders();
}

void RotateTableContainer::SetupChildGimmick(GameManager* gameMgr, OBJECT_KIND kind,
                                             const std::shared_ptr<ObjectParam>& param,
                                             const engine::Vector3& offsetPosition,
                                             const engine::Vector3& offsetRotate) {
  if (kind == _NONE || !gameMgr) return;
  engine::GameObject* tpl = gameMgr->GetObjectTemplate(kind);
  if (!tpl) return;
  engine::GameObject* obj = ObjectCreator::CreateObject(tpl, &transform(), transform().position(),
                                                        engine::Quaternion(1.f, 0.f, 0.f, 0.f), engine::Vector3(1.f));
  if (!obj) return;
  engine::Transform& t = obj->transform();
  t.SetLocalPosition(offsetPosition);
  t.SetLocalEulerAngles(offsetRotate);
  ObjectBase* child = obj->GetComponent<ObjectBase>();
  if (!child) return;
  m_childGimmicks.emplace_back(child);
  child->SetParentObject(this);
  child->Setup(gameMgr, param);
  // Hung under the turning root only now, so the side and rotation above
  // are the table's, whatever pose the root has.
  if (engine::Transform* root = m_childGimmickRoot.Get()) t.SetParent(root, true);
}

void RotateTableContainer::SetupChildGimmickLine() {
  const size_t children = m_childGimmicks.size();
  const size_t lines = std::min<size_t>(m_childGimmickLineObjects.size(), CONTENT_GIMMICK_COUNT);
  for (size_t i = 0; i < lines; ++i)
    if (engine::GameObject* line = m_childGimmickLineObjects[i].Get()) line->SetActive(i < children);
}

void RotateTableContainer::OnUpdate() { UpdateRotate(); }

void RotateTableContainer::OnLateUpdate() { UpdateChildGimmickLine(); }

void RotateTableContainer::UpdateChildGimmickLine() {
  // Child i goes with line i, and the shorter list ends the loop: four children and three lines
  // give three spokes.
  const size_t count = std::min({m_childGimmicks.size(), m_childGimmickLineObjects.size(),
                                 static_cast<size_t>(CONTENT_GIMMICK_COUNT)});
  const engine::Vector3 centre = transform().position();
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* lineObject = m_childGimmickLineObjects[i].Get();
    if (!lineObject || !lineObject->activeSelf()) continue;
    auto* line = lineObject->GetComponent<engine::LineRenderer>();
    if (!line) {
      DebugLog::WarningLog("Warning - RotateTableContainer::UpdateChiledGimmick() - LineRenderer is null...");
      continue;
    }
    const ObjectBase* child = m_childGimmicks[i].Get();
    if (!child) continue;
    SetLineWorldPosition(*line, 0, centre);
    SetLineWorldPosition(*line, 1, child->transform().position());
  }
  PlaceSpokeColliders();
}

void RotateTableContainer::PlaceSpokeColliders() {
  const size_t count = std::min({m_childGimmicks.size(), m_childGimmickLineObjects.size(),
                                 static_cast<size_t>(CONTENT_GIMMICK_COUNT)});
  const engine::Vector3 centre = transform().position();
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* lineObject = m_childGimmickLineObjects[i].Get();
    const ObjectBase* child = m_childGimmicks[i].Get();
    if (!lineObject || !lineObject->activeSelf() || !child) continue;
    auto* box = lineObject->GetComponent<engine::BoxCollider>();
    if (!box) continue;
    // The line draws in world space, so moving its object moves only the box.
    const engine::Vector3 spoke = child->transform().position() - centre;
    engine::Transform& t = lineObject->transform();
    // The box is centred halfway and its z side made as long as the spoke. With the hub at (0, 0,
    // 0) and a child at (2, 0, 0), it sits at (1, 0, 0), faces along x and gets z size 2; its x
    // and y sizes stay as they were.
    t.SetPosition(centre + spoke * 0.5f);
    t.SetRotation(engine::Math::LookRotation(spoke));
    const engine::Vector3 size = box->size();
    box->SetSize({size.x, size.y, glm::length(spoke)});
  }
}

void RotateTableContainer::OnTapEnter() {
  OnDriveRotate();
  m_isTapped = true;
}

void RotateTableContainer::OnTapStay(const engine::Vector3& moveVector) {
  (void)moveVector;
  OnDriveRotate();
}

// A table with no children still turns, unlike RotateContainer, which refuses without a child.
bool RotateTableContainer::OnDriveRotate(bool isClockwise) {
  if (m_isUpdateRotate) return false;
  SetupRotateParam(isClockwise);
  for (const auto& ref : m_childGimmicks)
    if (ObjectBase* child = ref.Get()) child->OnStartDriveContainer();
  SoundManager::PlaySE(m_driveSE, &transform(), false, 0.f, 1.f);
  m_stepCount += isClockwise ? -1 : 1;
  return true;
}

// No finger is involved, so the turn ends as after a short tap.
bool RotateTableContainer::StepBack() { return OnDriveRotate(true); }

void RotateTableContainer::SetupRotateParam(bool isClockwise) {
  m_isUpdateRotate = true;
  m_timer = 0.f;
  const engine::Transform* root = m_childGimmickRoot.Get();
  m_originRootEuler = root ? root->localEulerAngles() : engine::Vector3(0.f);
  m_originRotateDegY = m_originRootEuler.y;
  m_targetRotateDegY = StepTargetYaw(isClockwise);
}

// Adds to the angle as read, without wrapping: a root at 270 gets 360 forward and 180 clockwise,
// both one step from the start, so the motion does not take the long way round.
float RotateTableContainer::StepTargetYaw(bool isClockwise) const {
  const engine::Transform* root = m_childGimmickRoot.Get();
  const float a = root ? root->localEulerAngles().y : 0.f;
  return isClockwise ? a - m_rotateDegY : a + m_rotateDegY;
}

// The pieces take the root's angles whole, tilt included, so a rotation of their own in the
// template is overwritten on the first turn.
void RotateTableContainer::SetRootYaw(const engine::Vector3& from, float yaw) {
  engine::Transform* root = m_childGimmickRoot.Get();
  const engine::Vector3 angles{from.x, yaw, from.z};
  if (root) root->SetLocalEulerAngles(angles);
  for (engine::Transform* part : {m_faceTransform.Get(), m_vertexTransform.Get(), m_edgeTransform.Get()})
    if (part) part->SetLocalEulerAngles(angles);
}

void RotateTableContainer::SnapRootToQuarterPose() {
  engine::Transform* root = m_childGimmickRoot.Get();
  if (!root) return;
  // Snapped once from the root and shared, so that the pieces cannot settle on a different pose
  // from it.
  const engine::Quaternion pose = m_quarterPoses.Snap(root->localRotation());
  root->RestoreLocalRotation(pose);
  for (engine::Transform* part : {m_faceTransform.Get(), m_vertexTransform.Get(), m_edgeTransform.Get()})
    if (part) part->RestoreLocalRotation(pose);
}

// Neither the step count nor the spokes change here; lines and tap boxes catch up at the next late
// update.
bool RotateTableContainer::JumpToNextStep() {
  if (m_isUpdateRotate) return false;
  // The same pose the last frame of a turn started here lands on.
  const engine::Transform* root = m_childGimmickRoot.Get();
  SetRootYaw(root ? root->localEulerAngles() : engine::Vector3(0.f), StepTargetYaw(false));
  SnapRootToQuarterPose();
  return true;
}

void RotateTableContainer::UpdateRotate() {
  // Tested before the turn is advanced, so the end notice comes at the earliest on the update
  // after the arriving frame. m_isDrived can still be set from the last turn when a new one
  // begins, hence the second test.
  if (m_isDrived && !m_isUpdateRotate) {
    if (!m_isTapped) {
      // Lowered along with the notice, so a finished drive is reported once.
      m_isDrived = false;
      const size_t count = std::min<size_t>(m_childGimmicks.size(), CONTENT_GIMMICK_COUNT);
      for (size_t i = 0; i < count; ++i)
        if (ObjectBase* child = m_childGimmicks[i].Get()) child->OnEndDriveContainer();
    }
    return;
  }
  if (!m_isUpdateRotate) return;

  const float yaw =
      StepTurn(m_timer, m_rotateTime, m_isUpdateRotate, m_isDrived, m_originRotateDegY, m_targetRotateDegY);
  SetRootYaw(m_originRootEuler, yaw);
  // StepTurn was handed this flag, so finding it cleared here marks the last frame of the turn;
  // snapping then removes rounding that could otherwise add up over many turns.
  if (!m_isUpdateRotate) SnapRootToQuarterPose();
  m_isTapped = false;
}

void RotateTableContainer::SetupShineCircleParticle(bool enabled) { SetShineCircleParticleEnable(enabled); }

}  // namespace Veltrane
