// The stage-introduction camera: a short scripted move from a start pose to
// a target pose (angles eased out, distance linear), after which the stage
// introduction hands the view back to the player camera.
#pragma once

#include "engine/core/math.h"
#include "game/camera/camera_base.h"

namespace Veltrane {

class BriefingPerformanceCamera : public CameraBase {
 public:
  void Setup() override {}
  void OnActive() override {}
  void OnLastUpdate() override;

  // Arms the move; the target view starts at the start pose.
  void Setup(const engine::Vector3& startRot, const engine::Vector3& targetRot, float startLength, float targetLength,
             float time);
  bool DonePeformance() const { return m_timer >= m_totalTime; }

  float timer() const { return m_timer; }
  float totalTime() const { return m_totalTime; }

 private:
  void UpdatePerformance();

  float m_timer = 0.f;
  float m_totalTime = 0.f;
  engine::Vector3 m_startRotateDeg{0.f};
  engine::Vector3 m_targetRotateDeg{0.f};
  float m_startLength = 0.f;
  float m_targetLength = 0.f;
};

}  // namespace Veltrane
