// Touch feedback: one particle under the finger at every touch of the
// screen, 10 units in front of the camera and carried along with it, so it
// stays under the finger while the view turns. Touches on buttons count too:
// the effect answers the finger, not the game.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

namespace Veltrane {

class TapParticleController : public engine::Behaviour {
  ENGINE_COMPONENT(TapParticleController)
 public:
  // Distance of the touch point in front of the camera.
  static constexpr float kTapDepth = 10.f;

  // Scene settings.
  void SetTapParticle(engine::ParticleSystem* particle);
  void SetCamera(engine::Camera* camera);

  const engine::Vector3& tapPosition() const { return m_tapPosition; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void SetupParticle();

  engine::Ref<engine::ParticleSystem> m_tapParticle;
  engine::Ref<engine::Camera> m_cameraRef;
  engine::Vector3 m_tapPosition{0.f};
};

}  // namespace Veltrane
