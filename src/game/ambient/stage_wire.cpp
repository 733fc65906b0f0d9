/*
 * Animates a line by moving its two points with separate timers, point 0 as the head and point 1
 * as the tail. Setup has to come first, since it records the ends that RequestUpdate later chooses
 * between. The object is active only around a streak.
 */
#include "game/ambient/stage_wire.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

using Utillity::Easing;

void StageWire::Setup() {
  engine::LineRenderer* line = gameObject()->GetComponent<engine::LineRenderer>();
  // Stored even when null, because StageWireManager reads it after Setup to leave out a wire
  // without a line.
  m_lineRenderer = line;
  if (!line) {
    DebugLog::WarningLog("Warning - StageWire::Setup() - LineRendererComponent is null...");
    if (engine::Engine* e = gameObject()->engine()) e->Destroy(gameObject());
    return;
  }
  m_linePosition = {line->GetPosition(0), line->GetPosition(1)};
  m_isUpdate = false;
  gameObject()->SetActive(false);
}

void StageWire::RequestUpdate(bool isPositive) {
  m_isUpdate = true;
  gameObject()->SetActive(true);
  m_startPositionTimer = 0.f;
  // The tail's timer starts at -0.3 and is read as 0 until it turns positive, which holds the tail
  // back 0.3 s and ends the streak at 1.3 s.
  m_endPositionTimer = -m_endPositionOffsetTime;
  m_startPosition = isPositive ? m_linePosition[0] : m_linePosition[1];
  m_endPosition = isPositive ? m_linePosition[1] : m_linePosition[0];
  // Both ends wait at the start until the streak's first frame moves them.
  if (engine::LineRenderer* line = m_lineRenderer.Get()) {
    line->SetPosition(0, m_startPosition);
    line->SetPosition(1, m_startPosition);
  }
}

void StageWire::StopUpdate() {
  m_isUpdate = false;
  gameObject()->SetActive(false);
}

void StageWire::Update() {
  if (!m_isUpdate) {
    gameObject()->SetActive(false);
    return;
  }
  engine::LineRenderer* line = m_lineRenderer.Get();
  const float dt = engine::Time::deltaTime();

  m_startPositionTimer = std::min(m_startPositionTimer + dt, m_kMoveTime);
  if (line) line->SetPosition(0, Easing::QuartOut(m_startPositionTimer, m_kMoveTime, m_startPosition, m_endPosition));

  m_endPositionTimer += dt;
  if (m_endPositionTimer >= m_kMoveTime) {
    m_endPositionTimer = m_kMoveTime;
    // The final tail position is still written below; the next Update sees the cleared flag and
    // hides the wire.
    m_isUpdate = false;
  }
  if (line)
    line->SetPosition(
        1, Easing::QuartOut(std::max(m_endPositionTimer, 0.f), m_kMoveTime, m_startPosition, m_endPosition));
}

}  // namespace Veltrane
