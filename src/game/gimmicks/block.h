// An opaque block: beams stop at it; taps go to its carrier.
//
// What stops the beam is the template's collider, which the beam's ray cast
// sees; the behaviour itself only hands taps on to the carrier.
#pragma once

#include "game/play/object_base.h"

namespace Veltrane {

class Block : public ObjectBase {
  ENGINE_COMPONENT(Block)
 public:
  void OnTapEnter() override;
  void OnTapStay(const engine::Vector3& moveVector) override;
  void OnTapExit() override;

 protected:
  void OnAwake() override {}
  void OnUpdate() override {}
};

}  // namespace Veltrane
