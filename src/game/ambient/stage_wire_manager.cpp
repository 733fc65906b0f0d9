#include "game/ambient/stage_wire_manager.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "game/ambient/stage_wire.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void StageWireManager::Start() { CreateWireObjects(); }

void StageWireManager::Update() {
  if (m_stageWires.empty()) return;
  m_lineActiveTimer += engine::Time::deltaTime();
  for (int i = 0; i < kMaxRequestsPerFrame && m_lineActiveTimer >= m_kLineActiveInterval; ++i) {
    m_lineActiveTimer -= m_kLineActiveInterval;
    RequestWireActive();
  }
  // A long frame drops the streaks it had no room for instead of owing them.
  if (m_lineActiveTimer >= m_kLineActiveInterval) m_lineActiveTimer = 0.f;
}

void StageWireManager::CreateWireObjects() {
  if (!m_wireTemplate) {
    DebugLog::WarningLog("Warning - StageWireManager::CreateWireObjects() - WireTemplate is null...");
    return;
  }
  constexpr int kWires = 3 * m_kLineCount * m_kLineCount;
  m_stageWires.reserve(kWires);
  const float l = m_kLineLength;
  auto offset = [](int n) { return static_cast<float>(n - m_kLineCount / 2) + 0.5f; };
  for (int i = 0; i < m_kLineCount; ++i)
    for (int j = 0; j < m_kLineCount; ++j)
      CreateWireObject({engine::Vector3(offset(i), offset(j), -l), engine::Vector3(offset(i), offset(j), l)});
  for (int i = 0; i < m_kLineCount; ++i)
    for (int j = 0; j < m_kLineCount; ++j)
      CreateWireObject({engine::Vector3(offset(i), -l, offset(j)), engine::Vector3(offset(i), l, offset(j))});
  for (int i = 0; i < m_kLineCount; ++i)
    for (int j = 0; j < m_kLineCount; ++j)
      CreateWireObject({engine::Vector3(-l, offset(i), offset(j)), engine::Vector3(l, offset(i), offset(j))});
}

void StageWireManager::CreateWireObject(const std::array<engine::Vector3, 2>& positions) {
  engine::Engine* e = gameObject()->engine();
  const engine::GameObject* tpl = m_wireTemplate.Get();
  if (!e || !tpl) return;
  engine::GameObject* go = e->Instantiate(*tpl, &transform());
  engine::Transform& t = go->transform();
  t.SetLocalPosition(engine::Vector3(0.f));
  t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  t.SetLocalScale(engine::Vector3(1.f));
  if (auto* line = go->GetComponent<engine::LineRenderer>()) {
    line->SetPosition(0, positions[0]);
    line->SetPosition(1, positions[1]);
  }
  auto* wire = go->GetComponent<StageWire>();
  if (!wire) {
    DebugLog::WarningLog("Warning - StageWireManager::CreateWireObject() - StageWire is null...");
    e->Destroy(go);
    return;
  }
  wire->Setup();
  // A wire that found no line has destroyed itself; it is not one of ours.
  if (wire->lineRenderer()) m_stageWires.emplace_back(wire);
}

void StageWireManager::RequestWireActive() {
  const int count = static_cast<int>(m_stageWires.size());
  if (count == 0) return;
  const int index = engine::Random::Range(0, count);
  if (StageWire* wire = m_stageWires[static_cast<size_t>(index)].Get()) {
    wire->RequestUpdate(true);
    ++m_requestCount;
  }
}

}  // namespace Veltrane
