// Lays the active children of a UI element out in one row, left to right in
// sibling order, centred on the element's pivot, `spacing` canvas units from
// centre to centre. The target counter creates its icons at the container's
// origin; this puts them side by side, as a layout group would.
#pragma once

#include "engine/core/component.h"

namespace Veltrane {

class IconRowLayout : public engine::Behaviour {
  ENGINE_COMPONENT(IconRowLayout)
 public:
  float spacing() const { return m_spacing; }
  void SetSpacing(float spacing) { m_spacing = spacing; }

  // Places the children now; the layout also runs after every Update.
  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }

 private:
  float m_spacing = 80.f;
};

}  // namespace Veltrane
