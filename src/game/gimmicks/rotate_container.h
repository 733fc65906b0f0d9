// A carrier that turns its one child by 90 degrees on each tap.
#pragma once

#include <memory>

#include "game/play/object_base.h"
#include "game/stage/object_param.h"

namespace Veltrane {

class RotateContainer : public ObjectBase {
  ENGINE_COMPONENT(RotateContainer)
 public:
  // The carried child's own parameters, handed over before Setup.
  const std::shared_ptr<ObjectParam>& ChildObjectParam() const { return m_childObjectParam; }
  void SetChildObjectParam(std::shared_ptr<Veltrane::ObjectParam> p) { m_childObjectParam = std::move(p); }

 private:
  std::shared_ptr<Veltrane::ObjectParam> m_childObjectParam;
};

}  // namespace Veltrane
