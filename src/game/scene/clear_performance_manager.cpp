/*
 * Runs the two halves of a stage clear, each on its own request: the move to the clear camera, and
 * the confetti. For the confetti, one random draw is turned into a shape, the shape's texture is
 * put on m_confettiMaterial, and two emitters are then created from the template under the main
 * camera. The shape goes back to the caller, so what is recorded comes from the same draw as what
 * was shown.
 */
#include "game/scene/clear_performance_manager.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/camera/camera_manager.h"
#include "game/play/object_creator.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {
const std::string kShapeTexture = "_ShapeTexture";
}

void ClearPerformanceManager::SetCameraManager(CameraManager* manager) { m_cameraManagerRef = manager; }

void ClearPerformanceManager::SetConfettiRanges(int lightning, int star, int heart, int max) {
  m_lightningConfettiRange = lightning;
  m_starConfettiRange = star;
  m_heartConfettiRange = heart;
  m_confettiRangeMax = max;
}

void ClearPerformanceManager::SetConfettiTextures(engine::TextureHandle square, engine::TextureHandle heart,
                                                  engine::TextureHandle star, engine::TextureHandle lightning) {
  m_squareConfettiTexture = square;
  m_heartConfettiTexture = heart;
  m_starConfettiTexture = star;
  m_lightningConfettiTexture = lightning;
}

void ClearPerformanceManager::RequestStartCamera() {
  if (CameraManager* mgr = m_cameraManagerRef.Get())
    mgr->ChangeCamera(CameraManager::CAMERA_KIND::CLEAR_PERFORMANCE, m_cameraInterpTime);
}

ClearPerformanceManager::eConfettiShape ClearPerformanceManager::RequestCreateConfetti() {
  const eConfettiShape shape = RandomConfettiShape();
  SetConfettiShape(shape);
  const engine::Vector3& o = m_confettiOffsetPosition;
  // With the offset (5, -10, 10) the left emitter sits at (-5, -10, 10) with yaw 90 and the right
  // one at (5, -10, 10) with yaw -90; both share the pitch.
  CreateConfetti({-o.x, o.y, o.z}, {kEmitterPitchDeg, kEmitterYawDeg, 0.f});
  CreateConfetti({o.x, o.y, o.z}, {kEmitterPitchDeg, -kEmitterYawDeg, 0.f});
  return shape;
}

ClearPerformanceManager::eConfettiShape ClearPerformanceManager::RandomConfettiShape() const {
  return ConfettiShapeOfDraw(engine::Random::Range(0, m_confettiRangeMax));
}

// The tests must run from the smallest threshold up, and the thresholds must not decrease, since
// each shape's share is the gap to the one before. With 1, 10, 20 and 100, a draw of 5 fails the
// first test and passes the second, giving STAR; 20 to 99 fall through to SQUARE.
ClearPerformanceManager::eConfettiShape ClearPerformanceManager::ConfettiShapeOfDraw(int draw) const {
  if (draw < m_lightningConfettiRange) return LIGHTNING;
  if (draw < m_starConfettiRange) return STAR;
  if (draw < m_heartConfettiRange) return HEART;
  return SQUARE;
}

engine::TextureHandle ClearPerformanceManager::ConfettiTexture(eConfettiShape shape) const {
  switch (shape) {
    case SQUARE: return m_squareConfettiTexture;
    case HEART: return m_heartConfettiTexture;
    case STAR: return m_starConfettiTexture;
    case LIGHTNING: return m_lightningConfettiTexture;
  }
  // Reached only by a value outside the enum; the empty handle makes SetConfettiShape warn and
  // stop.
  return {};
}

// Without a texture or a material this leaves the material as it was, and RequestCreateConfetti
// still creates the emitters.
void ClearPerformanceManager::SetConfettiShape(eConfettiShape shape) {
  const engine::TextureHandle texture = ConfettiTexture(shape);
  if (!texture) {
    DebugLog::WarningLog("Warning - ClearPerformanceManager::SetConfettiTexture() - Texture is null...");
    return;
  }
  if (!m_confettiMaterial) {
    DebugLog::WarningLog("Warning - ClearPerformanceManager::SetConfettiSprite() - ConfettiMaterial is null...");
    return;
  }
  m_confettiMaterial->SetTexture(kShapeTexture, texture);
}

void ClearPerformanceManager::CreateConfetti(const engine::Vector3& localPosition,
                                             const engine::Vector3& localEulerAngles) {
  // The camera is looked up for each emitter; without one, the emitter is created with no parent.
  engine::Camera* camera = engine::Camera::main();
  engine::GameObject* obj =
      ObjectCreator::CreateObject(m_confettiParticleTemplate.Get(), camera ? &camera->transform() : nullptr,
                                  engine::Vector3(0.f), engine::Quaternion(1.f, 0.f, 0.f, 0.f), engine::Vector3(1.f));
  if (!obj) return;
  obj->transform().SetLocalPosition(localPosition);
  obj->transform().SetLocalEulerAngles(localEulerAngles);
}

}  // namespace Veltrane
