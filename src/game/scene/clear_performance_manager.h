// The celebration of a stage clear: it swings the camera to the clear view
// when the game scene asks, and fires the confetti when the result panel
// comes up. The confetti shape is drawn at random (1 % lightning, 9 % star,
// 10 % heart, 80 % plain squares with the default ranges); the game scene
// records the rare shapes for the stage. The two emitters are made under
// the main camera, to its left and right, so they follow the view.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace Veltrane {

class CameraManager;

class ClearPerformanceManager : public engine::Behaviour {
  ENGINE_COMPONENT(ClearPerformanceManager)
 public:
  enum eConfettiShape : int32_t { SQUARE = 0, HEART = 1, STAR = 2, LIGHTNING = 3 };

  // Where the emitters sit relative to the camera (x mirrored for the left one).
  static constexpr engine::Vector3 m_confettiOffsetPosition{5.f, -10.f, 10.f};
  // Local Euler angles of the emitter on the right; the left one turns the
  // other way.
  static constexpr float kEmitterPitchDeg = -75.f;
  static constexpr float kEmitterYawDeg = 90.f;

  void RequestStartCamera();
  // Draws a shape, shows it on the confetti, fires the two emitters and
  // answers the shape.
  eConfettiShape RequestCreateConfetti();
  // The shape a draw from [0, range max) stands for: the ranges are
  // cumulative thresholds, lightning first.
  eConfettiShape ConfettiShapeOfDraw(int draw) const;

  // Scene settings.
  void SetConfettiParticleTemplate(engine::GameObject* tpl) { m_confettiParticleTemplate = tpl; }
  void SetCameraManager(CameraManager* manager);
  void SetCameraInterpTime(float seconds) { m_cameraInterpTime = seconds; }
  void SetConfettiRanges(int lightning, int star, int heart, int max);
  void SetConfettiMaterial(std::shared_ptr<engine::Material> material) { m_confettiMaterial = std::move(material); }
  void SetConfettiTextures(engine::TextureHandle square, engine::TextureHandle heart, engine::TextureHandle star,
                           engine::TextureHandle lightning);
  float cameraInterpTime() const { return m_cameraInterpTime; }
  const std::shared_ptr<engine::Material>& confettiMaterial() const { return m_confettiMaterial; }

 private:
  eConfettiShape RandomConfettiShape() const;
  void SetConfettiShape(eConfettiShape shape);
  engine::TextureHandle ConfettiTexture(eConfettiShape shape) const;
  void CreateConfetti(const engine::Vector3& localPosition, const engine::Vector3& localEulerAngles);

  engine::Ref<engine::GameObject> m_confettiParticleTemplate;
  engine::Ref<CameraManager> m_cameraManagerRef;
  float m_cameraInterpTime = 1.f;
  int m_lightningConfettiRange = 1;
  int m_starConfettiRange = 10;
  int m_heartConfettiRange = 20;
  int m_confettiRangeMax = 100;
  std::shared_ptr<engine::Material> m_confettiMaterial;
  engine::TextureHandle m_squareConfettiTexture;
  engine::TextureHandle m_heartConfettiTexture;
  engine::TextureHandle m_starConfettiTexture;
  engine::TextureHandle m_lightningConfettiTexture;
};

}  // namespace Veltrane
