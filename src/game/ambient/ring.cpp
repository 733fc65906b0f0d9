/*
 * Draws the turning rate and the orientation once in Start, then Update applies the rate every
 * frame.
 */
#include "game/ambient/ring.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace Veltrane {

void Ring::Start() {
  // Drawn in this order: the three rates, then the three angles.
  const float x = engine::Random::Range(-kMaxRotateSpeed, kMaxRotateSpeed);
  const float y = engine::Random::Range(-kMaxRotateSpeed, kMaxRotateSpeed);
  const float z = engine::Random::Range(-kMaxRotateSpeed, kMaxRotateSpeed);
  m_rotateValue = {x, y, z};
  const float ax = engine::Random::Range(0.f, 360.f);
  const float ay = engine::Random::Range(0.f, 360.f);
  const float az = engine::Random::Range(0.f, 360.f);
  transform().SetRotation(engine::Math::Euler(ax, ay, az));
}

// Scaling by the frame time keeps the speed independent of frame rate: 10 degrees per second over
// 0.02 s turns 0.2 degrees.
void Ring::Update() { transform().Rotate(m_rotateValue * engine::Time::deltaTime()); }

}  // namespace Veltrane
