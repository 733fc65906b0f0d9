/*
 * Keeps one glyph in step with a laser type and the camera: Show picks the mesh or switches the
 * renderer off, and FaceCamera places and turns the badge.
 */
#include "game/assist/glyph_badge.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace Veltrane {

void GlyphBadge::SetRenderer(engine::MeshRenderer* renderer) { m_renderer = renderer; }

void GlyphBadge::Show(int type) {
  // The initial -2 differs from -1 too, so a first Show(-1) still reaches the renderer and hides
  // it.
  if (type == m_shown) return;
  m_shown = type;
  engine::MeshRenderer* r = m_renderer.Get();
  if (!r) return;
  const bool visible = LaserTypes::IsLaserType(type);
  r->SetEnabled(visible);
  if (visible)
    r->SetMeshId(m_meshIds[static_cast<size_t>(GlyphFor(static_cast<LaserTypes::LASER_TYPE>(type)))]);
}

void GlyphBadge::FaceCamera(const engine::Vector3& cameraPosition) {
  engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  const engine::Vector3 centre = parent ? parent->position() : t.position();
  const engine::Vector3 toCamera = cameraPosition - centre;
  const float distance = glm::length(toCamera);
  if (distance < 1e-4f) return;
  // Dividing by the distance gives a fixed gap: offset 0.8 at distance 4 scales toCamera by 0.2.
  const engine::Vector3 at = centre + toCamera * (m_offset / distance);
  t.SetPosition(at);
  // The glyph meshes face -z: forward points away from the camera.
  t.SetRotation(engine::Math::LookRotation(at - cameraPosition));
}

}  // namespace Veltrane
