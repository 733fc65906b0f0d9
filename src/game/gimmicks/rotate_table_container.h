// A turntable carrying up to six children on its sides, turning them
// together on each tap.
#pragma once

#include <memory>
#include <vector>

#include "game/play/object_base.h"
#include "game/stage/placement_data.h"

namespace Veltrane {

class RotateTableContainer : public ObjectBase {
  ENGINE_COMPONENT(RotateTableContainer)
 public:
  using ChildParamList = std::vector<std::shared_ptr<PlacementRotateTableContainer::ChildObjectParam>>;
  // The children's records, appended by the creator before Setup.
  ChildParamList& ChildObjectParams() { return m_childObjectParams; }
  const ChildParamList& ChildObjectParams() const { return m_childObjectParams; }

 private:
  ChildParamList m_childObjectParams;
};

}  // namespace Veltrane
