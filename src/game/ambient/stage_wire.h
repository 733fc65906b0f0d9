// One wire of the lattice around the stage: a straight line renderer that is
// hidden until asked to streak. A streak is a bright segment whose head runs
// from one end of the line to the other, its tail following 0.3 s behind;
// once the tail has arrived (1.3 s after the start) the wire hides again.
// StageWireManager creates the wires and starts the streaks.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class LineRenderer;
}

namespace Veltrane {

class StageWire : public engine::Behaviour {
  ENGINE_COMPONENT(StageWire)
 public:
  // Seconds for the head, or the tail, to travel the whole line.
  static constexpr float m_kMoveTime = 1.f;

  // Called once the wire's line points are set: records them and hides the
  // wire. A wire without a line renderer destroys itself.
  void Setup();
  // Starts a streak from the first point to the second (`isPositive`) or
  // back; a streak already running starts over.
  void RequestUpdate(bool isPositive);
  // Ends a running streak at once and hides the wire.
  void StopUpdate();

  bool isUpdate() const { return m_isUpdate; }
  const std::array<engine::Vector3, 2>& linePosition() const { return m_linePosition; }
  float startPositionTimer() const { return m_startPositionTimer; }
  float endPositionTimer() const { return m_endPositionTimer; }
  engine::LineRenderer* lineRenderer() const { return m_lineRenderer.Get(); }

 protected:
  void Update() override;

 private:
  engine::Ref<engine::LineRenderer> m_lineRenderer;
  std::array<engine::Vector3, 2> m_linePosition{engine::Vector3(0.f), engine::Vector3(0.f)};
  engine::Vector3 m_startPosition{0.f, 0.f, 0.f};
  engine::Vector3 m_endPosition{0.f, 0.f, 0.f};
  bool m_isUpdate = false;
  float m_startPositionTimer = 0.f;
  float m_endPositionTimer = 0.f;
  float m_endPositionOffsetTime = 0.3f;
};

}  // namespace Veltrane
