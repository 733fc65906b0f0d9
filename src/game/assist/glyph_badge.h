// The glyph of a laser colour on a launcher or a target: a flat shape on a
// child of the object, turned to face the camera and set a little towards
// it so the body never hides it. It shows the launcher's own colour, or on
// a target the colour of the launcher it shows while lit (hidden while
// dark). The AssistManager moves every badge of the stage once per frame,
// so the camera is looked up once, not once per badge.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/assist/palette.h"
#include "game/stage/laser_type.h"

namespace engine {
class MeshRenderer;
}

namespace Veltrane {

class GlyphBadge : public engine::Behaviour {
  ENGINE_COMPONENT(GlyphBadge)
 public:
  // Template settings: the mesh of each glyph (mesh library ids, by
  // BeamGlyph), the renderer drawing it and how far towards the camera it
  // sits from its object's centre.
  void SetMeshIds(const std::array<int, kLaserColourCount>& ids) { m_meshIds = ids; }
  void SetRenderer(engine::MeshRenderer* renderer);
  void SetOffset(float offset) { m_offset = offset; }

  // The glyph of `type`; a value that is no laser colour hides it.
  void Show(int type);
  int shown() const { return m_shown; }
  void FaceCamera(const engine::Vector3& cameraPosition);

 private:
  engine::Ref<engine::MeshRenderer> m_renderer;
  std::array<int, kLaserColourCount> m_meshIds{-1, -1, -1, -1, -1, -1};
  float m_offset = 0.8f;
  int m_shown = -2;
};

}  // namespace Veltrane
