// A decorative ring that tumbles slowly: on its first frame it takes a
// random orientation and a random turning rate about each of its own axes,
// and keeps turning at that rate. Each ring draws its own values, so rings
// started together still tumble differently.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Veltrane {

class Ring : public engine::Behaviour {
  ENGINE_COMPONENT(Ring)
 public:
  // Degrees per second about the object's own x, y and z axes.
  const engine::Vector3& rotateValue() const { return m_rotateValue; }

 protected:
  void Start() override;
  void Update() override;

 private:
  static constexpr float kMaxRotateSpeed = 10.f;

  engine::Vector3 m_rotateValue{0.f, 0.f, 0.f};
};

}  // namespace Veltrane
