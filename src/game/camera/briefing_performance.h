// The stage introduction: a short camera move from an offset pose into the
// player camera's pose, after which the player camera takes over, eased
// over 0.5 s. The stage manager calls Setup() once when it builds a stage;
// unless the scene asks for the introduction to start there, that call
// leaves it idle and the player camera stays in charge from the start.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Veltrane {

class BriefingPerformanceCamera;
class CameraManager;

class BriefingPerformance : public engine::Behaviour {
  ENGINE_COMPONENT(BriefingPerformance)
 public:
  enum E_SEQUENCE : int32_t { _NONE = 0, PERFORMANCE = 1, INTERP_PLAYER_CAMERA = 2, END = 3 };

  static constexpr float kPlayerCameraInterpTime = 0.5f;

  void Setup();

  E_SEQUENCE sequence() const { return m_sequence; }

  // Scene settings.
  void SetCameraManager(CameraManager* manager);
  // Added to the player camera's angles to give the start angles.
  void SetOffsetRotateDeg(const engine::Vector3& degrees) { m_offsetRotateDeg = degrees; }
  // Start and end distances as multiples of the player camera's distance.
  void SetStartLengthRate(float rate) { m_startLengthRate = rate; }
  void SetTargetLengthRate(float rate) { m_targetLengthRate = rate; }
  void SetPerformanceTime(float seconds) { m_performanceTime = seconds; }
  // Off by default: Setup() then leaves the introduction idle.
  void SetPlayOnSetup(bool play) { m_isPlayOnSetup = play; }

 protected:
  void Update() override;

 private:
  void ChangeSequence(E_SEQUENCE sequence);
  void UpdateSequence();
  void SetBriefingCamera();
  void SetPlayerCamera();

  engine::Ref<CameraManager> m_cameraMgrRef;
  engine::Ref<BriefingPerformanceCamera> m_briefingPerformanceCameraRef;
  engine::Vector3 m_offsetRotateDeg{0.f};
  float m_startLengthRate = 1.f;
  float m_targetLengthRate = 1.f;
  float m_performanceTime = 0.f;
  E_SEQUENCE m_sequence = _NONE;
  bool m_isPlayOnSetup = false;
};

}  // namespace Veltrane
