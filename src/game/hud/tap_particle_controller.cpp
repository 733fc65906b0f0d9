/*
 * Emits one particle per pointer press and keeps the emitter at the last pressed screen point.
 * Start ties the particle simulation to the camera's transform; LateUpdate then records each press
 * in m_tapPosition and projects it back into the world every frame. Both need the particle system
 * and the camera to be set beforehand.
 */
#include "game/hud/tap_particle_controller.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void TapParticleController::SetTapParticle(engine::ParticleSystem* particle) { m_tapParticle = particle; }
void TapParticleController::SetCamera(engine::Camera* camera) { m_cameraRef = camera; }

void TapParticleController::Start() { SetupParticle(); }

void TapParticleController::SetupParticle() {
  engine::ParticleSystem* particle = m_tapParticle.Get();
  if (!particle) {
    DebugLog::WarningLog("Warning - TapParticleController::SetupParticle() - Particle is null...");
    return;
  }
  engine::Camera* camera = m_cameraRef.Get();
  if (!camera) {
    DebugLog::WarningLog("Warning - TapParticleController::SetupParticle() - CameraRef is null...");
    return;
  }
  // In the camera's space, particles already emitted move along with the camera instead of staying
  // behind in the world.
  particle->settings().simulationSpace = engine::ParticleSystem::SimulationSpace::Custom;
  particle->SetCustomSimulationSpace(&camera->transform());
}

void TapParticleController::LateUpdate() {
  engine::Engine* e = gameObject()->engine();
  engine::ParticleSystem* particle = m_tapParticle.Get();
  const engine::Camera* camera = m_cameraRef.Get();
  if (!e || !particle || !camera) return;
  // The raw pointer: a press that the UI takes still shows under the finger.
  const engine::InputState& input = e->input();
  if (input.pointerDown()) {
    const engine::Vector2& p = input.pointerPosition();
    m_tapPosition = engine::Vector3(p.x, p.y, kTapDepth);
    // The emitter has to be moved before Emit, or the particle would start from the previous tap's
    // place.
    particle->transform().SetPosition(camera->ScreenToWorldPoint(m_tapPosition));
    particle->Emit(1);
  }
  particle->transform().SetPosition(camera->ScreenToWorldPoint(m_tapPosition));
}

}  // namespace Veltrane
