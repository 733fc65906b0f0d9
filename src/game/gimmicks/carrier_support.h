// Small helpers shared by the three carriers: when a motion timer counts as
// having reached its duration, and how a track or spoke line is given a
// point in world space.
#pragma once

#include <cmath>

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
// setting) snaps, since easing would divide by it. The last frame answers
// the target itself: the eased value there is origin + (target - origin),
// which rounding can leave an ulp off the pose a step is known by.
inline float StepTurn(float& timer, float duration, bool& isTurning, bool& isDrived, float originYaw,
                      float targetYaw) {
  timer += engine::Time::deltaTime();
  if (HasReachedCarrierTime(timer, duration)) {
    timer = duration;
    isTurning = false;
    isDrived = true;
    return targetYaw;
  }
  return duration > 0.f ? Utillity::Easing::QuadOut(timer, duration, originYaw, targetYaw) : targetYaw;
}

// The four poses a quarter-turning carrier shows: the pose it was built with,
// then each one quarter turn on from the one before, worked out exactly as
// a turn works out where it ends (the yaw read as Euler angles, plus 90
// degrees). Every turn ends exactly on one of them. Computed afresh from
// each turn's start instead, the pose after a lap of four turns, or after
// a step back, would be an ulp away from the pose of the same step on the
// first lap, and a beam that grazes an edge could then behave differently
// in what the player sees as the same pose; the stage solver, which knows a
// carrier by its first lap of steps, would no longer describe it.
class QuarterPoses {
 public:
  void Reset(const engine::Quaternion& home) {
    m_poses[0] = home;
    for (size_t k = 1; k < 4; ++k) m_poses[k] = NextQuarter(m_poses[k - 1]);
  }
  // What a quarter turn from `q` lands on before it is matched to a pose.
  static engine::Quaternion NextQuarter(const engine::Quaternion& q) {
    const engine::Vector3 e = engine::Math::ToEuler(q);
    return engine::Math::Euler({e.x, e.y + 90.f, e.z});
  }
  // The quarter pose `q` stands at up to rounding, or `q` itself when it is
  // at none (something other than the carrier turned the object).
  engine::Quaternion Snap(const engine::Quaternion& q) const {
    for (const engine::Quaternion& p : m_poses)
      if (std::abs(glm::dot(glm::normalize(q), glm::normalize(p))) >= 1.f - 1e-6f) return p;
    return q;
  }

 private:
  engine::Quaternion m_poses[4] = {{1.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}};
};

// Carriers place their lines by world positions; a line kept in its own
// object's space gets the point converted, so it is drawn where it belongs
// either way.
inline void SetLineWorldPosition(engine::LineRenderer& line, int index, const engine::Vector3& world) {
  line.SetPosition(index, line.useWorldSpace() ? world : line.transform().InverseTransformPoint(world));
}

}  // namespace Veltrane
