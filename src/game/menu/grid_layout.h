// Lays the buttons of a menu list out in a grid: the active children of a
// UI element, in sibling order, row by row from the top, `columns` to a
// row, `cellSize` apart from centre to centre, the grid centred on the
// element's pivot. The lists create their buttons at the content's origin;
// this places them, as a layout group would.
//
// It places children only when the set of children changes, never while it
// stays the same, so a button may move itself (the locked-button swing)
// without being pulled back.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Veltrane {

class GridLayout : public engine::Behaviour {
  ENGINE_COMPONENT(GridLayout)
 public:
  int columns() const { return m_columns; }
  void SetColumns(int columns) { m_columns = columns > 0 ? columns : 1; }
  const engine::Vector2& cellSize() const { return m_cellSize; }
  void SetCellSize(const engine::Vector2& size) { m_cellSize = size; }

  // Places the children now when they changed since the last time.
  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }

 private:
  bool ChildrenChanged() const;

  int m_columns = 2;
  engine::Vector2 m_cellSize{480.f, 280.f};
  std::vector<engine::Ref<engine::Transform>> m_laidOut;
};

}  // namespace Veltrane
