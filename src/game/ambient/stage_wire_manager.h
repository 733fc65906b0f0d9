// The lattice of wires around the stage: 300 straight wires filling a cube
// ten units wide centred on the manager, ten by ten parallel lines along
// each of the three axes, all hidden. Every m_kLineActiveInterval seconds it
// sends a streak along one wire picked at random, so light keeps running
// through the lattice while the stage is played.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Veltrane {

class StageWire;

class StageWireManager : public engine::Behaviour {
  ENGINE_COMPONENT(StageWireManager)
 public:
  // Lines per row, half a line's length (and half the lattice's width), and
  // the seconds between two streaks.
  static constexpr int m_kLineCount = 10;
  static constexpr float m_kLineLength = 5.f;
  static constexpr float m_kLineActiveInterval = 0.1f;

  // Scene setting: a template whose root carries a two-point line renderer
  // and a StageWire.
  void SetWireTemplate(engine::GameObject* wireTemplate) { m_wireTemplate = wireTemplate; }

  const std::vector<engine::Ref<StageWire>>& stageWires() const { return m_stageWires; }
  // Streaks started so far.
  int requestCount() const { return m_requestCount; }

 protected:
  void Start() override;
  void Update() override;

 private:
  // At most this many streaks start in one frame, however long it was.
  static constexpr int kMaxRequestsPerFrame = 10;

  void CreateWireObjects();
  void CreateWireObject(const std::array<engine::Vector3, 2>& positions);
  void RequestWireActive();

  engine::Ref<engine::GameObject> m_wireTemplate;
  std::vector<engine::Ref<StageWire>> m_stageWires;
  float m_lineActiveTimer = 0.f;
  int m_requestCount = 0;
};

}  // namespace Veltrane
