// Small helpers shared by the three carriers: when a motion timer counts as
// having reached its duration, and how a track or spoke line is given a
// point in world space.
#pragma once

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "game/util/easing.h"

namespace Veltrane {

// Summing frame times in float drifts below the exact total (ninety frames
// of 1/60 s add up to 1.4999993 s), which would stretch a 1.5 s turn by a
// whole frame. The slack is far below any frame time and far above that
// drift for the second or two a carrier moves.
inline constexpr float kCarrierTimeSlack = 1e-4f;

inline bool HasReachedCarrierTime(float timer, float duration) { return timer + kCarrierTimeSlack >= duration; }

// One frame of a quarter turn: advances the timer, ends the turn once it
// reaches its duration (the carrier is then "arrived": driven, not turning)
// and answers the eased yaw to show. A turn time of zero (a template
// setting) snaps, since easing would divide by it.
inline float StepTurn(float& timer, float duration, bool& isTurning, bool& isDrived, float originYaw,
                      float targetYaw) {
  timer += engine::Time::deltaTime();
  if (HasReachedCarrierTime(timer, duration)) {
    timer = duration;
    isTurning = false;
    isDrived = true;
  }
  return duration > 0.f ? Utillity::Easing::QuadOut(timer, duration, originYaw, targetYaw) : targetYaw;
}

// Carriers place their lines by world positions; a line kept in its own
// object's space gets the point converted, so it is drawn where it belongs
// either way.
inline void SetLineWorldPosition(engine::LineRenderer& line, int index, const engine::Vector3& world) {
  line.SetPosition(index, line.useWorldSpace() ? world : line.transform().InverseTransformPoint(world));
}

}  // namespace Veltrane
