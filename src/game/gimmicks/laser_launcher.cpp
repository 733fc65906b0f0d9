/*
 * Drives a beam through a chain of reflections by reusing a pool of segments and a pool of sparks,
 * paired by index. Setup builds both pools for the record's colour; a small state machine then
 * lets updates pulse the materials and late updates retrace the beam. The position in the chain is
 * shared state: UpdateLaser resets it and the recursive LaserRayHit advances it, so a trace has to
 * start in UpdateLaser. The helpers for casting, finding the target and reflecting also serve
 * TraceSteadyState, which keeps both traces on the same rules.
 */
#include "game/gimmicks/laser_launcher.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/stage/energy_box_color_table.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

namespace {

// The name is looked up on the first call only; later glow updates reuse the id.
int EmissiveColorID() {
  static const int id = engine::Material::PropertyToID("_EmissiveColor");
  return id;
}

void SetActiveIfChanged(engine::GameObject* obj, bool active) {
  if (obj && obj->activeSelf() != active) obj->SetActive(active);
}

}  // namespace

void LaserLauncher::SetLaunchPoint(engine::Transform* launchPoint) { m_launchPointTransform = launchPoint; }

// Life cycle

void LaserLauncher::OnAwake() {
  m_isLaunchedLaser = true;
  std::vector<engine::Renderer*> renderers;
  gameObject()->GetComponentsInChildren(renderers);
  // An engaged but empty list means the body has no materials, which is normal;
  // UpdateEmissiveColor warns only if this line never ran.
  m_materials.emplace();
  m_materials->reserve(renderers.size());
  for (engine::Renderer* renderer : renderers) {
    if (!renderer->material()) continue;
    // material() has made the renderer's own copy; keep that instance.
    m_materials->push_back(renderer->sharedMaterial());
  }
}

void LaserLauncher::OnUpdate() {
  if (m_state == LAUNCH) UpdateEmissiveColor();
}

void LaserLauncher::OnLateUpdate() {
  switch (m_state) {
    case IDLE:
      // No ray is cast in this pass, so the first trace comes one late update later.
      ChangeState(LAUNCH);
      break;
    case LAUNCH:
      UpdateLaser();
      break;
  }
}

void LaserLauncher::ChangeState(E_STATE state) { m_state = state; }

void LaserLauncher::OnDestroyObject() {
  RemoveLaser();
  RemoveLaserHitSpark();
}

void LaserLauncher::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  ObjectBase::Setup(gameMgr, param);
  if (param) {
    m_laserType = static_cast<Laser::LASER_TYPE>(param->int1);
  } else {
    // No record reads as a fresh one (every slot 0): a red launcher.
    DebugLog::WarningLog("Warning - LaserLauncher::Setup() - ObjectParam is null...");
    m_laserType = static_cast<Laser::LASER_TYPE>(ObjectParam{}.int1);
  }
  // Must follow the choice of m_laserType, which selects both templates.
  SetupLaunchLaser();
}

// Taps and carriers

void LaserLauncher::OnTapEnter() {
  // A tap on a carried launcher counts as a tap on its carrier; without a carrier it does nothing.
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapEnter();
}

void LaserLauncher::OnTapStay(const engine::Vector3& moveVector) {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapStay(moveVector);
}

void LaserLauncher::OnStartDriveContainer() {
  // MoveContainer::StartMove calls this on its child. The cleared flag makes later traces cast no
  // ray and hide the sparks, while the loop zeroes the lengths so that the beam regrows from
  // nothing afterwards.
  m_isLaunchedLaser = false;
  for (const engine::Ref<Laser>& ref : m_lasers)
    if (Laser* seg = ref.Get()) seg->OnInactive();
}

void LaserLauncher::OnEndDriveContainer() { m_isLaunchedLaser = true; }

// Segments and sparks

engine::GameObject* LaserLauncher::GetLaserTemplate(Laser::LASER_TYPE type) {
  GameManager* gameMgr = GameMgrRef();
  return gameMgr ? gameMgr->GetLaserTemplate(type) : nullptr;
}

engine::GameObject* LaserLauncher::GetLaserHitSparkTemplate(Laser::LASER_TYPE type) {
  GameManager* gameMgr = GameMgrRef();
  return gameMgr ? gameMgr->GetLaserHitSparkTemplate(type) : nullptr;
}

void LaserLauncher::SetupLaunchLaser() {
  const engine::Vector3 origin(0.f);
  const engine::Quaternion identity(1.f, 0.f, 0.f, 0.f);
  const engine::Vector3 unit(1.f);
  // A negative count becomes 0 here, because casting -1 to size_t below would ask for an enormous
  // reserve.
  const int count = m_laserCount > 0 ? m_laserCount : 0;

  // Without a template the block below is skipped whole, so segments from an earlier set-up stay
  // in use.
  m_laserTemplate = GetLaserTemplate(m_laserType);
  if (engine::GameObject* tpl = m_laserTemplate.Get()) {
    if (!m_launchPointTransform)
      DebugLog::WarningLog("Warning - LaserLauncher::SetupLaunchLaser() - LaunchPointTransform is null...");
    // A second set-up replaces the beam; the old segments must not stay
    // behind in the world, frozen where the last trace left them.
    RemoveLaser();
    m_lasers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      engine::GameObject* obj =
          ObjectCreator::CreateObject(tpl, m_launchPointTransform.Get(), origin, identity, unit);
      if (!obj) continue;
      // Segments start hidden; LaserRayHit switches on the ones a trace reaches.
      obj->SetActive(false);
      Laser* seg = obj->GetComponent<Laser>();
      if (!seg) {
        DebugLog::WarningLog("Warning - LaserLauncher::SetupLaunchLaser() - Laser is null...");
        // An object without a Laser never enters m_lasers, so RemoveLaser could not find it later;
        // it has to be destroyed here.
        if (engine::Engine* e = obj->engine()) e->Destroy(obj);
        continue;
      }
      m_lasers.emplace_back(seg);
    }
  }

  m_laserHitSparkTemplate = GetLaserHitSparkTemplate(m_laserType);
  engine::GameObject* sparkTpl = m_laserHitSparkTemplate.Get();
  if (!sparkTpl) return;
  RemoveLaserHitSpark();
  m_laserHitSparkObjects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Sparks hang under the launcher itself, not the launch point; LaserRayHit sets their position
    // and rotation at each hit.
    engine::GameObject* obj = ObjectCreator::CreateObject(sparkTpl, &transform(), origin, identity, unit);
    if (!obj) continue;
    obj->SetActive(false);
    m_laserHitSparkObjects.emplace_back(obj);
  }
}

// Entries whose segment is already gone yield null and are skipped; clearing the list then drops
// them too.
void LaserLauncher::RemoveLaser() {
  for (const engine::Ref<Laser>& ref : m_lasers)
    if (Laser* seg = ref.Get()) seg->DestroySceneObject(0.f);
  m_lasers.clear();
}

void LaserLauncher::RemoveLaserHitSpark() {
  for (const engine::Ref<engine::GameObject>& ref : m_laserHitSparkObjects)
    if (engine::GameObject* obj = ref.Get())
      if (engine::Engine* e = obj->engine()) e->Destroy(obj);
  m_laserHitSparkObjects.clear();
}

// Glow

void LaserLauncher::UpdateEmissiveColor() {
  if (!m_materials) {
    DebugLog::WarningLog("Warning - LaserLauncher::UpdateEmissiveColor() - Material List is null...");
    return;
  }
  // Maps the sine from -1..1 to 0..1, so a sine of 0 gives 0.5, midway between the two colours. At
  // a speed of 4 one full pulse takes 2 * pi / 4, about 1.57 seconds.
  const float t = (std::sin(engine::Time::time() * m_emissiveSpeed) + 1.f) / 2.f;
  const engine::Color max = GetMaxEmissiveColor();
  const engine::Color min = GetMinEmissiveColor();
  // Only red, green and blue are blended; alpha keeps its initial value.
  m_emissiveColor.r = Utillity::Easing::Linear(t, 1.f, min.r, max.r);
  m_emissiveColor.g = Utillity::Easing::Linear(t, 1.f, min.g, max.g);
  m_emissiveColor.b = Utillity::Easing::Linear(t, 1.f, min.b, max.b);
  const int id = EmissiveColorID();
  for (const std::shared_ptr<engine::Material>& material : *m_materials)
    if (material && material->HasProperty(id)) material->SetColor(id, m_emissiveColor);
}

engine::Color LaserLauncher::GetMaxEmissiveColor() const {
  if (!m_energyBoxColorTable) {
    DebugLog::WarningLog("Warning - LaserLauncher::GetMaxEmissiveColor() - EnergyBoxColorTable is null...");
    // Black for both ends of the blend leaves the glow black instead of stopping the update.
    return engine::Color::Black();
  }
  return m_energyBoxColorTable->GetMaxEmissiveColor(m_laserType);
}

engine::Color LaserLauncher::GetMinEmissiveColor() const {
  if (!m_energyBoxColorTable) {
    DebugLog::WarningLog("Warning - LaserLauncher::GetMinEmissiveColor() - EnergyBoxColorTable is null...");
    return engine::Color::Black();
  }
  return m_energyBoxColorTable->GetMinEmissiveColor(m_laserType);
}

// The trace

void LaserLauncher::UpdateLaser() {
  if (m_lasers.empty()) return;
  for (const engine::Ref<Laser>& ref : m_lasers) {
    if (Laser* seg = ref.Get()) {
      seg->gameObject()->SetActive(false);
      // Has to run before the trace, since it clears the mark that LaserRayHit sets. Segments the
      // trace does not reach stay switched off from the line above.
      seg->UpdateActiveFlag();
    }
  }
  m_laserIndex = 0;
  engine::Transform* launchPoint = m_launchPointTransform.Get();
  if (m_isLaunchedLaser && launchPoint) {
    LaserRayHit(launchPoint->position(), launchPoint->forward());
  } else {
    DeactivateSparksFrom(0);
  }
}

void LaserLauncher::LaserRayHit(const engine::Vector3& origin, const engine::Vector3& dir) {
  // Ends the recursion: with 3 segments the call at index 3 returns at once, so a beam caught
  // between facing mirrors stops after 3 segments.
  if (m_laserIndex < 0 || m_laserIndex >= static_cast<int>(m_lasers.size())) return;
  const auto index = static_cast<size_t>(m_laserIndex);
  Laser* seg = m_lasers[index].Get();
  if (!seg) {
    // A segment destroyed from outside ends the chain here.
    DeactivateSparksFrom(index);
    return;
  }
  seg->gameObject()->SetActive(true);
  seg->SetFrameActive(true);
  engine::GameObject* spark = index < m_laserHitSparkObjects.size() ? m_laserHitSparkObjects[index].Get() : nullptr;

  engine::Transform& segTransform = seg->transform();
  segTransform.SetPosition(origin);
  // The line runs along local z, so turning that axis to dir lays it on the ray.
  segTransform.SetRotation(engine::Math::LookRotation(dir));

  engine::RaycastHit hit;
  if (!CastSegment(origin, dir, hit)) {
    seg->SetMaxLength(m_maxLength);
    SetActiveIfChanged(spark, false);
  } else if (hit.collider) {
    const float dist = glm::distance(origin, hit.point);
    seg->SetMaxLength(dist);
    // The length was grown in the update before this trace. At 100 units per second and 0.02
    // seconds per frame, a surface 5 units away is reached as 2, 4, 5. Until then the target hears
    // nothing and later segments stay off. If the surface moves away, the segment falls short
    // again and the chain behind it drops out.
    if (seg->Length() >= dist) {
      // Repeated on each trace while the contact lasts, not just at the first touch.
      if (ObjectBase* target = HitObject(hit)) target->OnHitLaser(this);
      engine::Vector3 reflected(0.f);
      const bool reflect = ReflectAt(hit, dir, reflected);
      if (spark) {
        SetActiveIfChanged(spark, true);
        engine::Transform& sparkTransform = spark->transform();
        sparkTransform.SetRotation(engine::Math::LookRotation(hit.normal));
        // The small offset along the normal lifts the spark off the surface it lies on.
        sparkTransform.SetPosition(hit.point + hit.normal * m_laserHitSparkOffsetLength);
      }
      if (reflect) {
        ++m_laserIndex;
        LaserRayHit(hit.point, reflected);
        // The deeper call has already settled the later sparks; falling through would hide the
        // ones it has just shown.
        return;
      }
    } else {
      SetActiveIfChanged(spark, false);
    }
  }
  DeactivateSparksFrom(index + 1);
}

void LaserLauncher::TraceSteadyState(std::vector<SteadySegment>& out) const {
  out.clear();
  const engine::Transform* launchPoint = m_launchPointTransform.Get();
  if (!m_isLaunchedLaser || !launchPoint) return;
  engine::Vector3 origin = launchPoint->position();
  engine::Vector3 dir = launchPoint->forward();
  // The chain is as long as the per-frame trace can make it: one segment
  // per live entry of m_lasers, up to the first missing one.
  for (const engine::Ref<Laser>& ref : m_lasers) {
    if (!ref.Get()) return;
    SteadySegment seg;
    seg.origin = origin;
    engine::RaycastHit hit;
    // A hit that carries no collider is treated as a miss here.
    if (!CastSegment(origin, dir, hit) || !hit.collider) {
      seg.end = origin + dir * m_maxLength;
      out.push_back(seg);
      return;
    }
    seg.end = hit.point;
    seg.hitObject = HitObject(hit);
    engine::Vector3 reflected(0.f);
    seg.reflected = ReflectAt(hit, dir, reflected);
    out.push_back(seg);
    // The last entry can still be marked as reflected: a single segment ending on a mirror gives
    // one entry with no successor.
    if (!seg.reflected) return;
    origin = hit.point;
    dir = reflected;
  }
}

bool LaserLauncher::CastSegment(const engine::Vector3& origin, const engine::Vector3& dir,
                                engine::RaycastHit& hit) const {
  // The limit applies per segment, not to the whole beam: three segments of 100 can cover 300
  // units.
  return engine::Physics::Raycast(origin, dir, hit, m_maxLength);
}

ObjectBase* LaserLauncher::HitObject(const engine::RaycastHit& hit) {
  return hit.collider ? hit.collider->gameObject()->GetComponentInParent<ObjectBase>() : nullptr;
}

bool LaserLauncher::ReflectAt(const engine::RaycastHit& hit, const engine::Vector3& dir,
                              engine::Vector3& reflected) const {
  if (!IsRayHitReflector(hit.collider, dir)) return false;
  // Mirror reflection about the struck surface; renormalised so that
  // rounding does not build up along a long chain.
  reflected = glm::normalize(dir - 2.f * glm::dot(dir, hit.normal) * hit.normal);
  return true;
}

bool LaserLauncher::IsRayHitReflector(const engine::Collider* collider, const engine::Vector3& rayForward) const {
  if (!collider) return false;
  // Only the direct parent of the collider's object is asked, whereas HitObject searches up the
  // hierarchy. An object can therefore be told of a hit and still not turn the beam.
  const engine::Transform* parent = collider->transform().parent();
  if (!parent) return false;
  ObjectBase* obj = parent->gameObject()->GetComponent<ObjectBase>();
  if (!obj) return false;
  return obj->CanReflect(rayForward);
}

void LaserLauncher::DeactivateSparksFrom(size_t first) {
  // A start at or past the end of the list does nothing, so callers may pass index + 1 for the
  // last segment.
  for (size_t i = first; i < m_laserHitSparkObjects.size(); ++i)
    SetActiveIfChanged(m_laserHitSparkObjects[i].Get(), false);
}

}  // namespace Veltrane
