// A decorative model made of planes and sides, each group under a root.
// On its first frame it records the local pose of every part it is given,
// as the starting pose for effects that animate the parts.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Veltrane {

class EffectModel : public engine::Behaviour {
  ENGINE_COMPONENT(EffectModel)
 public:
  struct Param {
    engine::Ref<engine::Transform> transform;  // the part; may be unset
    engine::Vector3 initPosition{0.f, 0.f, 0.f};
    engine::Vector3 initRotate{0.f, 0.f, 0.f};  // local Euler angles, degrees
    engine::Vector3 initScale{1.f, 1.f, 1.f};
  };

  // Scene settings.
  void SetPlanes(std::vector<Param> planes) { m_planes = std::move(planes); }
  void SetPlaneRoot(Param root) { m_planeRoot = std::move(root); }
  void SetSides(std::vector<Param> sides) { m_sides = std::move(sides); }
  void SetSideRoot(Param root) { m_sideRoot = std::move(root); }

  const std::vector<Param>& planes() const { return m_planes; }
  const Param& planeRoot() const { return m_planeRoot; }
  const std::vector<Param>& sides() const { return m_sides; }
  const Param& sideRoot() const { return m_sideRoot; }

 protected:
  void Start() override { SetupInitParam(); }

 private:
  void SetupInitParam();

  std::vector<Param> m_planes;
  Param m_planeRoot;
  std::vector<Param> m_sides;
  Param m_sideRoot;
};

}  // namespace Veltrane
