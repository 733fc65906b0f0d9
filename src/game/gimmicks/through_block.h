// A block that beams and taps pass through; taps that do reach it go to its carrier.
//
// It behaves as a Block does: its template keeps it out of the beam's ray
// cast (no collider, or one on the IgnoreRaycast layer), which is what lets
// beams pass. Once carried, its colliders move to the TapOnly layer, which
// beams still pass but taps meet: the player can tap a carried one to drive
// its carrier, while taps on a free one reach whatever stands behind it.
#pragma once

#include "game/play/object_base.h"

namespace Veltrane {

class ThroughBlock : public ObjectBase {
  ENGINE_COMPONENT(ThroughBlock)
 public:
  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override;
  void OnTapEnter() override;
  void OnTapStay(const engine::Vector3& moveVector) override;
  void OnTapExit() override;

 protected:
  void OnAwake() override {}
  void OnUpdate() override {}
};

}  // namespace Veltrane
