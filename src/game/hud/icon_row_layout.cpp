/*
 * Centres the laid-out children in a row, writing a position only where it differs.
 */
#include "game/hud/icon_row_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/util/layout_children.h"

namespace Veltrane {

void IconRowLayout::Arrange() {
  const auto& children = transform().children();
  int count = 0;
  for (const engine::Transform* child : children)
    if (IsLaidOut(child)) ++count;
  // At spacing 80, three children start at -80 and land on -80, 0 and 80; two land on -40 and 40.
  float x = -0.5f * static_cast<float>(count - 1) * m_spacing;
  for (engine::Transform* child : children) {
    if (!IsLaidOut(child)) continue;
    const engine::Vector3& p = child->localPosition();
    if (p.x != x || p.y != 0.f) child->SetLocalPosition({x, 0.f, p.z});
    x += m_spacing;
  }
}

}  // namespace Veltrane
