/*
 * Builds a lattice of wires from a template and, at a fixed interval, starts a streak on a
 * randomly picked wire whose line stays clear of on-screen text. Each request gathers the text
 * rectangles afresh; Update tests running streaks against that same list and stops those that
 * cross it. World points are projected through the main camera, so both tests take place in screen
 * space.
 */
#include "game/ambient/stage_wire_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/ambient/stage_wire.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

// Liang-Barsky: whether the segment p0-p1 meets the rectangle.
bool SegmentMeetsRect(const engine::Vector2& p0, const engine::Vector2& p1, const engine::ui::Rect& r) {
  const engine::Vector2 d = p1 - p0;
  float t0 = 0.f, t1 = 1.f;
  // Each index stands for one side of the rectangle: p is how fast the segment heads out across
  // it, and q is the distance still inside it at p0.
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {p0.x - r.x, r.x + r.width - p0.x, p0.y - r.y, r.y + r.height - p0.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so it either lies outside for its whole length or is
    // not limited by the side. A segment of zero length reaches this for all four sides and
    // becomes a point test.
    if (p[i] == 0.f) {
      if (q[i] < 0.f) return false;
      continue;
    }
    const float t = q[i] / p[i];
    // A negative p enters across the side and raises t0; a positive one leaves and lowers t1. From
    // (0,5) to (10,5) against x 4 to 6 and y 0 to 10, t0 becomes 0.4 and t1 0.6, so they meet.
    // Merely touching counts as meeting.
    if (p[i] < 0.f)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

bool StageWireManager::CrossesAny(const engine::Camera& camera, const engine::Vector3& a, const engine::Vector3& b,
                                  const std::vector<engine::ui::Rect>& rects) {
  if (rects.empty()) return false;
  const engine::Vector3 sa = camera.WorldToScreenPoint(a);
  const engine::Vector3 sb = camera.WorldToScreenPoint(b);
  // A point at or behind the camera has no usable screen position, so the line is taken to cross
  // text.
  if (sa.z <= 0.f || sb.z <= 0.f) return true;
  for (const engine::ui::Rect& r : rects)
    if (SegmentMeetsRect({sa.x, sa.y}, {sb.x, sb.y}, r)) return true;
  return false;
}

void StageWireManager::Start() {
  m_graphics.reserve(256);
  m_textRects.reserve(64);
  CreateWireObjects();
}

void StageWireManager::Update() {
  if (m_stageWires.empty()) return;
  // A turn of the camera may bring a running streak across text.
  if (!m_textRects.empty()) {
    for (const engine::Ref<StageWire>& ref : m_stageWires)
      if (StageWire* wire = ref.Get(); wire && wire->isUpdate() && WireCrossesText(*wire, false)) wire->StopUpdate();
  }
  m_lineActiveTimer += engine::Time::deltaTime();
  for (int i = 0; i < kMaxRequestsPerFrame && m_lineActiveTimer >= m_kLineActiveInterval; ++i) {
    // Subtracting the interval instead of clearing the timer keeps the remainder, so streaks hold
    // their average pace at uneven frame rates.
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
  // Centres the grid on zero for an even count: with 4 lines, 0 to 3 become -1.5, -0.5, 0.5 and
  // 1.5.
  auto offset = [](int n) { return static_cast<float>(n - m_kLineCount / 2) + 0.5f; };
  // The three passes lay wires along z, then y, then x, each a square grid over the other two
  // axes.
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
  // Clears whatever local pose came with the template, so each wire sits exactly at the manager's
  // own transform.
  t.SetLocalPosition(engine::Vector3(0.f));
  t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  t.SetLocalScale(engine::Vector3(1.f));
  // The points have to be set before Setup below, which records them as the ends of the streak.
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
  // Text may have moved or changed since the last request, so the rectangles are renewed before a
  // wire is judged.
  RefreshTextRects();
  // Picks are independent and may repeat. If every try fails, this streak is skipped and not
  // counted; a picked wire that is already streaking starts over.
  for (int tries = 0; tries < kPickTries; ++tries) {
    const int index = engine::Random::Range(0, count);
    StageWire* wire = m_stageWires[static_cast<size_t>(index)].Get();
    if (!wire || WireCrossesText(*wire, true)) continue;
    wire->RequestUpdate(true);
    ++m_requestCount;
    return;
  }
}

void StageWireManager::RefreshTextRects() {
  m_textRects.clear();
  engine::Engine* e = gameObject()->engine();
  if (!e) return;
  e->Get<engine::ui::EventSystem>().GetGraphicsInDrawOrder(m_graphics);
  for (const engine::ui::Graphic* g : m_graphics) {
    const auto* text = dynamic_cast<const engine::ui::Text*>(g);
    // Empty or fully transparent text covers nothing visible, so wires may pass behind it.
    if (!text || text->text().empty() || text->color().a <= 0.f) continue;
    const engine::ui::RectTransform* rt = text->rectTransform();
    if (!rt) continue;
    engine::ui::Rect r = rt->screenRect();
    // The corner moves out by one margin and the size grows by two, keeping the text centred: with
    // a margin of 8, x 100 and width 50 become 92 and 66.
    r.x -= kTextMargin;
    r.y -= kTextMargin;
    r.width += 2.f * kTextMargin;
    r.height += 2.f * kTextMargin;
    m_textRects.push_back(r);
  }
}

bool StageWireManager::WireCrossesText(const StageWire& wire, bool wholeLine) const {
  if (m_textRects.empty()) return false;
  const engine::Camera* camera = engine::Camera::main();
  const engine::LineRenderer* line = wire.lineRenderer();
  // Without a camera or a line nothing can be projected, so the wire counts as clear.
  if (!camera || !line) return false;
  // A whole line is judged by its recorded ends, because earlier streaks have moved the renderer's
  // own points; a running streak is judged by the segment now drawn.
  engine::Vector3 a = wholeLine ? wire.linePosition()[0] : line->GetPosition(0);
  engine::Vector3 b = wholeLine ? wire.linePosition()[1] : line->GetPosition(1);
  // Points kept in local space need the wire's transform before projection; world-space points are
  // used as they are.
  if (!line->useWorldSpace()) {
    a = wire.transform().TransformPoint(a);
    b = wire.transform().TransformPoint(b);
  }
  return CrossesAny(*camera, a, b, m_textRects);
}

}  // namespace Veltrane
