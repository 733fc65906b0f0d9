/*
 * Runs two independent loops from one Update: a colour cycle and an orb moving along its route.
 * The cycle alternates between STAY and CHANGE_COLOR; entering a change picks the next pair, and
 * entering a stay makes that pair the current one. Start has to shuffle the table and copy the sky
 * before the first colours are written. The orb loop needs a particle, a route and a positive move
 * time, and stays off without them, leaving the colours to cycle alone.
 */
#include "game/ambient/background_controller.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

using Utillity::Easing;

void BackgroundController::SetOrbParticle(engine::ParticleSystem* particle) { m_orbParticle = particle; }

void BackgroundController::SetOrbColorProperty(const std::string& name) {
  m_orbColorId = engine::Material::PropertyToID(name);
}

void BackgroundController::Start() {
  ShuffleColorTable();
  if (!m_colorTable.empty()) m_currentColorTable = m_colorTable[static_cast<size_t>(m_colorTableIndex)];

  // Our own copy of the sky, so the tint never reaches the shared material.
  if (engine::RenderSettings* render = engine::RenderSettings::Current(); render && render->skybox) {
    m_skyMaterial = std::make_shared<engine::Material>(*render->skybox);
    render->skybox = m_skyMaterial;
  } else {
    DebugLog::WarningLog("Warning - BackgroundController::Start() - SkyMaterial is null...");
  }

  // With no pairs there is nothing to cycle through; the colours stay put.
  if (!m_colorTable.empty()) {
    // The state is set directly because ChangeSequence would run ChangeStay, which copies the
    // still unfilled next pair over the current one.
    m_sequence = STAY;
    // The sky takes the held pair at once, so the first change starts from
    // the colours on screen.
    const engine::Color& sky = m_currentColorTable.SkyColor;
    const engine::Color& orb = m_currentColorTable.OrbColor;
    // Alpha is forced to 1 here and in the blend, so the alpha given in the table has no effect.
    SetColor({sky.r, sky.g, sky.b, 1.f}, {orb.r, orb.g, orb.b, 1.f});
  }
  StartOrb();
}

void BackgroundController::Update() {
  UpdateSequence();
  UpdateOrbParticle();
}

// Swapping only reorders the pairs, so each one still appears exactly once per pass. A reshuffle
// may put the pair now on screen first, in which case the next change blends between equal
// colours.
void BackgroundController::ShuffleColorTable() {
  if (m_colorTable.empty()) {
    DebugLog::WarningLog("Warning - BackgroundController::ShuffleColorTable() - ColorTableCount is 0...");
    return;
  }
  // Every position draws from the whole list, as the cycle always has.
  const int count = static_cast<int>(m_colorTable.size());
  for (int i = 0; i < count; ++i) {
    const int j = engine::Random::Range(0, count);
    std::swap(m_colorTable[static_cast<size_t>(i)], m_colorTable[static_cast<size_t>(j)]);
  }
}

void BackgroundController::UpdateSequence() {
  switch (m_sequence) {
    case STAY: UpdateStay(); break;
    case CHANGE_COLOR: UpdateChangeColor(); break;
    case _IDLE: break;
  }
}

void BackgroundController::UpdateStay() {
  m_stayTimer += engine::Time::deltaTime();
  // Time beyond the limit is dropped, because each state starts its timer at zero. With the
  // default 5 s and 2 s, a full cycle lasts 7 s plus the overshoot of both states.
  if (m_stayTimer >= m_stayTime) ChangeSequence(CHANGE_COLOR);
}

void BackgroundController::UpdateChangeColor() {
  m_changeColorTimer += engine::Time::deltaTime();
  if (m_changeColorTimer >= m_changeColorTime) {
    m_changeColorTimer = m_changeColorTime;
    // This copies the next pair into the current one before the blend below runs. Both ends of
    // that blend are then equal, so the last frame of a change shows exactly the new pair.
    ChangeSequence(STAY);
  }
  const ColorTable& from = m_currentColorTable;
  const ColorTable& to = m_nextColorTable;
  // A change of no length lands on the next pair at once.
  const float total = m_changeColorTime > 0.f ? m_changeColorTime : 1.f;
  // With a change time of 0, both t and total are 1, a finished blend; the timer test above has
  // already returned to STAY in the same frame.
  const float t = m_changeColorTime > 0.f ? m_changeColorTimer : 1.f;
  auto blend = [t, total](const engine::Color& a, const engine::Color& b) {
    return engine::Color{Easing::Linear(t, total, a.r, b.r), Easing::Linear(t, total, a.g, b.g),
                         Easing::Linear(t, total, a.b, b.b), 1.f};
  };
  const engine::Color sky = blend(from.SkyColor, to.SkyColor);
  const engine::Color orb = blend(from.OrbColor, to.OrbColor);
  SetColor(sky, orb);
}

void BackgroundController::ChangeSequence(E_SEQUENCE nextSequence) {
  // Asking for the state already running does nothing, so its timer is not restarted.
  if (nextSequence == m_sequence) return;
  m_sequence = nextSequence;
  switch (nextSequence) {
    case STAY: ChangeStay(); break;
    case CHANGE_COLOR: ChangeChangeColor(); break;
    case _IDLE: break;
  }
}

void BackgroundController::ChangeStay() {
  m_stayTimer = 0.f;
  m_currentColorTable = m_nextColorTable;
}

void BackgroundController::ChangeChangeColor() {
  m_changeColorTimer = 0.f;
  m_colorTableIndex += 1;
  // With three pairs the index goes 0, 1, 2; the next step to 3 wraps to 0 and reshuffles before
  // the pair is read.
  if (m_colorTableIndex >= static_cast<int>(m_colorTable.size())) {
    m_colorTableIndex = 0;
    ShuffleColorTable();
  }
  if (!m_colorTable.empty()) m_nextColorTable = m_colorTable[static_cast<size_t>(m_colorTableIndex)];
}

void BackgroundController::SetColor(const engine::Color& skyColor, const engine::Color& OrbColor) {
  if (!m_orbMaterial) {
    // Once: a missing setting would otherwise fill the log every frame.
    if (!m_isOrbMaterialWarned) DebugLog::WarningLog("Warning - BackgroundController::SetColor() - OrbMaterial is null...");
    m_isOrbMaterialWarned = true;
    return;
  }
  if (m_skyMaterial) m_skyMaterial->SetColor(m_skyColorId, skyColor);
  m_orbMaterial->SetColor(m_orbColorId, OrbColor);
}

void BackgroundController::StartOrb() {
  engine::ParticleSystem* orb = m_orbParticle.Get();
  if (!orb) {
    DebugLog::WarningLog("Warning - BackgroundController::StartOrb() - OrbParticle is null...");
    return;
  }
  if (m_orbRoutePoints.empty()) {
    DebugLog::WarningLog("Warning - BackgroundController::StartOrb() - OrbRoutePoints is empty...");
    return;
  }
  // Written as a negated comparison so that NaN is turned away along with zero and negative times.
  if (!(m_orbMoveTime > 0.f)) {
    DebugLog::WarningLog("Warning - BackgroundController::StartOrb() - OrbMoveTime is not above 0...");
    return;
  }
  const int count = static_cast<int>(m_orbRoutePoints.size());
  const int a = engine::Random::Range(0, count);
  m_orbOriginPos = m_orbRoutePoints[static_cast<size_t>(a)];
  orb->transform().SetPosition(m_orbOriginPos);
  // The route is closed: with four points and a start at index 3, the first target is index 0. A
  // single point is its own target, so the orb stays in place.
  m_orbRoutePointIndex = (a + 1) % count;
  m_orbTargetPos = m_orbRoutePoints[static_cast<size_t>(m_orbRoutePointIndex)];
  m_orbTimer = 0.f;
  m_isOrbRunning = true;
  FaceOrigin();
}

void BackgroundController::UpdateOrbParticle() {
  engine::ParticleSystem* orb = m_orbParticle.Get();
  if (!m_isOrbRunning || !orb) return;
  m_orbTimer += engine::Time::deltaTime();
  // Clamping makes the orb land exactly on the target before the next leg begins; the time left
  // over is not carried into that leg.
  if (m_orbTimer > m_orbMoveTime) m_orbTimer = m_orbMoveTime;
  orb->transform().SetPosition(Easing::Linear(m_orbTimer, m_orbMoveTime, m_orbOriginPos, m_orbTargetPos));
  if (m_orbTimer >= m_orbMoveTime) {
    const int count = static_cast<int>(m_orbRoutePoints.size());
    m_orbRoutePointIndex = (m_orbRoutePointIndex + 1) % count;
    // The old target has to become the origin before it is overwritten, or the orb would jump at
    // the corner.
    m_orbOriginPos = m_orbTargetPos;
    m_orbTargetPos = m_orbRoutePoints[static_cast<size_t>(m_orbRoutePointIndex)];
    m_orbTimer = 0.f;
  }
  FaceOrigin();
}

// Dereferences the orb without a test, so callers must have checked it first, as StartOrb and
// UpdateOrbParticle do.
void BackgroundController::FaceOrigin() {
  engine::Transform& t = m_orbParticle->transform();
  // At the origin itself there is no direction to face; keep the last one.
  if (glm::dot(t.position(), t.position()) > 1e-12f) t.LookAt(engine::Vector3(0.f));
}

}  // namespace Veltrane
