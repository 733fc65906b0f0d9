/*
 * Places children in a centred grid, but only when their list differs from m_laidOut, the list of
 * the last run. New column or cell settings therefore show only at the next such change.
 */
#include "game/menu/grid_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/util/layout_children.h"

namespace Veltrane {

bool GridLayout::ChildrenChanged() const {
  size_t n = 0;
  for (const engine::Transform* child : transform().children()) {
    if (!IsLaidOut(child)) continue;
    // Compared in order, so swapped siblings count as a change too.
    if (n >= m_laidOut.size() || m_laidOut[n].Get() != child) return true;
    ++n;
  }
  return n != m_laidOut.size();
}

void GridLayout::Arrange() {
  if (!ChildrenChanged()) return;
  m_laidOut.clear();
  for (engine::Transform* child : transform().children())
    if (IsLaidOut(child)) m_laidOut.emplace_back(child);

  const int count = static_cast<int>(m_laidOut.size());
  const int rows = (count + m_columns - 1) / m_columns;
  const int columns = count < m_columns ? count : m_columns;
  for (int i = 0; i < count; ++i) {
    const int row = i / m_columns, column = i % m_columns;
    // Five children in two columns make (5 + 1) / 2 = 3 rows. With 480 by 280 cells, child 4 is in
    // row 2, column 0, at (-240, -280).
    const engine::Vector2 p{(static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * m_cellSize.x,
                            (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * m_cellSize.y};
    engine::Transform* child = m_laidOut[static_cast<size_t>(i)].Get();
    if (auto* rt = child->gameObject()->GetComponent<engine::ui::RectTransform>())
      rt->SetAnchoredPosition(p);
    else
      child->SetLocalPosition({p.x, p.y, child->localPosition().z});
  }
}

}  // namespace Veltrane
