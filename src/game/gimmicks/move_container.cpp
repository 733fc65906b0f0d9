#include "game/gimmicks/move_container.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "game/audio/sound_manager.h"
#include "game/gimmicks/carrier_support.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

namespace {

// The pattern flips once per move, after this share of the move time.
constexpr float kLineReverseRate = 0.3f;

int TilingID() {
  static const int id = engine::Material::PropertyToID("_Tiling");
  return id;
}
int ScrollSpeedID() {
  static const int id = engine::Material::PropertyToID("_ScrollSpeed");
  return id;
}
int IsReverseID() {
  static const int id = engine::Material::PropertyToID("_IsReverse");
  return id;
}

}  // namespace

void MoveContainer::SetMovePoints(const std::vector<engine::Transform*>& points) {
  m_movePosints.assign(points.begin(), points.end());
}

void MoveContainer::SetLineRenderer(engine::LineRenderer* lineRenderer) { m_lineRenderer = lineRenderer; }

engine::Transform* MoveContainer::MovePoint(int index) const {
  if (index < 0 || index >= static_cast<int>(m_movePosints.size())) return nullptr;
  return m_movePosints[static_cast<size_t>(index)].Get();
}

engine::Vector3 MoveContainer::GetMovePoint(int index) const {
  const engine::Transform* point = MovePoint(index);
  return point ? point->position() : engine::Vector3(0.f);
}

void MoveContainer::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  ObjectBase::Setup(gameMgr, param);
  if (!param) {
    // A carrier nested in another carrier may be handed no record at all.
    DebugLog::WarningLog("Warning - MoveContainer::Setup() - ObjectParam is null...");
    return;
  }
  m_chaildGimmickKind = static_cast<OBJECT_KIND>(param->int1);
  engine::Transform* p0 = MovePoint(0);
  engine::Transform* p1 = MovePoint(1);
  if (!p0 || !p1) DebugLog::WarningLog("Warning - MoveContainer::Setup() - MovePoint is null...");
  if (p0) p0->SetPosition(param->vector1);
  if (p1) p1->SetPosition(param->vector2);
  m_childRotate = param->vector3;
  SetupLineRenderer();
  SetupChildGimmick(gameMgr, param);
}

void MoveContainer::SetupChildGimmick(GameManager* gameMgr, const std::shared_ptr<ObjectParam>& param) {
  (void)param;
  // _NONE is "carries nothing", even if some template had kept that kind.
  if (m_chaildGimmickKind == _NONE || !gameMgr) return;
  engine::GameObject* tpl = gameMgr->GetObjectTemplate(m_chaildGimmickKind);
  if (!tpl) return;
  engine::GameObject* obj = ObjectCreator::CreateObject(tpl, &transform(), GetMovePoint(0),
                                                        engine::Math::Euler(m_childRotate), engine::Vector3(1.f));
  if (!obj) return;
  ObjectBase* child = obj->GetComponent<ObjectBase>();
  if (!child) return;
  m_childGimmick = child;
  child->SetParentObject(this);
  child->Setup(gameMgr, m_childObjectParam);
}

void MoveContainer::OnUpdate() {
  UpdateMove();
  SetupLineRenderer();
}

engine::Material* MoveContainer::GetLineMaterial() {
  engine::LineRenderer* line = m_lineRenderer.Get();
  return line ? line->material() : nullptr;
}

void MoveContainer::SetupLineRenderer() {
  engine::LineRenderer* line = m_lineRenderer.Get();
  if (!line) return;
  engine::Transform* p0 = MovePoint(0);
  engine::Transform* p1 = MovePoint(1);
  if (!p0 || !p1) return;
  const engine::Vector3 a = p0->position();
  const engine::Vector3 b = p1->position();
  SetLineWorldPosition(*line, 0, a);
  SetLineWorldPosition(*line, 1, b);
  FitTrackCollider(a, b);

  m_lineRendererMaterial = GetLineMaterial();
  if (!m_lineRendererMaterial) {
    DebugLog::WarningLog("Warning - MoveContainer::SetupLineRenderer() - LineRendererMaterial is null...");
    return;
  }
  const float d = glm::distance(a, b);
  SetLineTiling({std::floor(d) * 2.f, 1.f});
  SetLineScrollSpeed(d);
}

void MoveContainer::SetTrackCollider(engine::BoxCollider* box, float width) {
  m_trackCollider = box;
  m_trackColliderWidth = width;
}

void MoveContainer::FitTrackCollider(const engine::Vector3& a, const engine::Vector3& b) {
  engine::BoxCollider* box = m_trackCollider.Get();
  if (!box) return;
  // The box keeps its object's axes: exact for a track along them (every
  // track on the stage grid), the track's bounding box for any other.
  const engine::Transform& t = box->transform();
  const engine::Vector3 from = t.InverseTransformPoint(a);
  const engine::Vector3 to = t.InverseTransformPoint(b);
  const engine::Vector3 scale = glm::max(glm::abs(t.lossyScale()), engine::Vector3(1e-4f));
  box->SetCenter((from + to) * 0.5f);
  box->SetSize(glm::abs(to - from) + engine::Vector3(m_trackColliderWidth) / scale);
}

void MoveContainer::SetLineTiling(const engine::Vector2& tiling) {
  m_lineRendererMaterial = GetLineMaterial();
  if (!m_lineRendererMaterial) {
    DebugLog::WarningLog("Warning - MoveContainer::SetLineTiling() - LineRenderer Material is null...");
    return;
  }
  m_lineRendererMaterial->SetVector(TilingID(), {tiling.x, tiling.y, 0.f, 0.f});
}

void MoveContainer::SetLineScrollSpeed(float dis) {
  m_lineRendererMaterial = GetLineMaterial();
  if (!m_lineRendererMaterial) {
    DebugLog::WarningLog("Warning - MoveContainer::SetLineScrollSpeed() - LineRenderer Material is null...");
    return;
  }
  // Two points on top of each other have no track to scroll along; an
  // infinite speed would only reach the shader as garbage.
  const float speed = dis > 1e-6f ? m_lineScrollSpeed / dis : 0.f;
  m_lineRendererMaterial->SetVector(ScrollSpeedID(), {speed, 0.f, 0.f, 0.f});
}

void MoveContainer::SetLineReverse(bool isReverse) {
  m_lineRendererMaterial = GetLineMaterial();
  if (!m_lineRendererMaterial) {
    DebugLog::WarningLog("Warning - MoveContainer::SetLineReverse() - LineRenderer Material is null...");
    return;
  }
  m_lineRendererMaterial->SetFloat(IsReverseID(), isReverse ? 1.f : 0.f);
}

void MoveContainer::OnTapEnter() {
  // Noted even mid-move: a finger still on the carrier at arrival keeps the
  // child driven and chains the next move.
  m_isTapped = true;
  StartMove(NextMovePointIndex(), 1);
}

// No finger is involved, so the move ends as after a short tap.
bool MoveContainer::StepBack() { return StartMove(PrevMovePointIndex(), -1); }

bool MoveContainer::StartMove(int index, int direction) {
  if (index < 0) return false;
  ObjectBase* child = m_childGimmick.Get();
  engine::Transform* target = MovePoint(index);
  m_movePointIndex = index;
  m_isUpdateMove = true;
  m_moveTimer = 0.f;
  m_originPosition = child->transform().position();
  m_targetPosition = target->position();
  child->SetIsMoving(true);
  m_isLineReverseDone = false;
  child->OnStartDriveContainer();
  SoundManager::PlaySE(m_driveSE, &transform(), false, 0.f, 1.f);
  m_stepCount += direction;
  return true;
}

int MoveContainer::NextMovePointIndex() const {
  const int pointCount = static_cast<int>(m_movePosints.size());
  if (m_isUpdateMove || !m_childGimmick.Get() || pointCount < 2) return -1;
  const int next = (m_movePointIndex + 1) % pointCount;
  // A point of the template that has gone stops the carrier there.
  return MovePoint(next) ? next : -1;
}

int MoveContainer::PrevMovePointIndex() const {
  const int pointCount = static_cast<int>(m_movePosints.size());
  if (m_isUpdateMove || !m_childGimmick.Get() || pointCount < 2) return -1;
  const int prev = (m_movePointIndex + pointCount - 1) % pointCount;
  return MovePoint(prev) ? prev : -1;
}

bool MoveContainer::JumpToNextStep() {
  const int next = NextMovePointIndex();
  if (next < 0) return false;
  m_movePointIndex = next;
  m_childGimmick.Get()->transform().SetPosition(MovePoint(next)->position());
  return true;
}

void MoveContainer::UpdateMove() {
  ObjectBase* child = m_childGimmick.Get();
  if (m_isDrived && !m_isUpdateMove) {
    if (!m_isTapped) {
      m_isDrived = false;
      if (child) child->OnEndDriveContainer();
    }
    return;
  }
  if (!m_isUpdateMove) return;

  m_moveTimer += engine::Time::deltaTime();
  if (HasReachedCarrierTime(m_moveTimer, m_moveTime)) {
    m_moveTimer = m_moveTime;
    m_isUpdateMove = false;
    if (child) child->SetIsMoving(false);
    m_isDrived = true;
  }
  if (!m_isLineReverseDone && m_moveTimer > kLineReverseRate * m_moveTime) {
    m_isLineReverse = !m_isLineReverse;
    SetLineReverse(m_isLineReverse);
    m_isLineReverseDone = true;
  }
  if (!child) return;
  // A move time of zero (a template setting) jumps; easing would divide by
  // it. The last frame lands on the target itself, where JumpToNextStep
  // puts the child, not on origin + (target - origin) with its rounding.
  child->transform().SetPosition(
      m_moveTime > 0.f && m_isUpdateMove
          ? Utillity::Easing::QuadOut(m_moveTimer, m_moveTime, m_originPosition, m_targetPosition)
          : m_targetPosition);
  m_isTapped = false;
}

void MoveContainer::SetupShineCircleParticle(bool enabled) {
  if (ObjectBase* child = m_childGimmick.Get()) child->SetShineCircleParticleEnable(enabled);
}

}  // namespace Veltrane
