// One straight segment of a beam. A launcher owns a chain of them; each
// grows from its origin toward the surface its ray hits.
//
// The launcher's trace (LaserLauncher::UpdateLaser, after every object's
// update) places the segment, tells it how far it may grow this frame and
// marks it as reached; the segment's own update then grows it by
// m_stretchSpeed per second, clamped to that distance. A segment the trace
// did not reach in one frame is switched off and starts again from zero.
#pragma once

#include "engine/core/ref.h"
#include "engine/render/line_renderer.h"
#include "game/play/object_base.h"
#include "game/stage/laser_type.h"

namespace Veltrane {

class Laser : public ObjectBase, public LaserTypes {
  ENGINE_COMPONENT(Laser)
 public:
  Laser() = default;

  // The drawn length in world units.
  float Length() const { return m_length; }
  float MaxLength() const { return m_maxLength; }
  float StretchSpeed() const { return m_stretchSpeed; }
  bool IsFrameActive() const { return m_isFrameActive; }
  bool IsPrevFrameActive() const { return m_isPrevFrameActive; }

  // Template setting: the two-point line in the segment's local space.
  void SetLineRenderer(engine::LineRenderer* line);
  engine::LineRenderer* lineRenderer() const { return m_lineRender.Get(); }

  // Point 1 of the line becomes (0, 0, length) in local space.
  void SetLength(float length);
  void SetMaxLength(float length) { m_maxLength = length; }
  // Rolls the per-frame flags before a trace; a segment the previous trace
  // did not reach is reset to zero length.
  void UpdateActiveFlag();
  void SetFrameActive(bool enabled) { m_isFrameActive = enabled; }
  // Full reset: the beam vanishes at once (its carrier started to move).
  void OnInactive();

 protected:
  void OnAwake() override;
  void OnUpdate() override;

 private:
  engine::Ref<engine::LineRenderer> m_lineRender;
  float m_maxLength = 0.f;
  float m_length = 0.f;
  // Fixed by the game, not a template setting.
  float m_stretchSpeed = 100.f;
  bool m_isFrameActive = false;
  bool m_isPrevFrameActive = false;
};

}  // namespace Veltrane
