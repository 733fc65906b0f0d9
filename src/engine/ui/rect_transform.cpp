/*
 * Turns anchors, pivot, anchored position and size delta into a size, a local position and
 * corners. Sizes are not cached: each request climbs through the parents until a root canvas or an
 * element with no RectTransform above it. m_writtenLocal remembers the last position agreed with
 * the Transform, and SyncTransform compares the two to decide which side wins. Setters sync,
 * change their field, then write the local position; corner queries sync the whole chain first.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/conversions.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

namespace {

RectTransform* RectOf(const Transform* t) { return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr; }

}  // namespace

// Non-null only when this object itself holds the root canvas, which then dictates size and
// placement in place of the anchors.
Canvas* RectTransform::DrivingCanvas() const {
  Canvas* c = gameObject()->GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

Vector2 RectTransform::Size() const {
  if (const Canvas* c = DrivingCanvas()) return c->size();
  // With a parent 800 wide, anchors 0 to 1 and a size delta of -40, the width is 800 * 1 - 40 =
  // 760.
  return ParentSize() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
}

Vector2 RectTransform::ParentSize() const {
  const RectTransform* parent = RectOf(transform().parent());
  return parent ? parent->Size() : Vector2(0.f);
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = RectOf(transform().parent());
  if (!parent) return Vector2(0.f);
  const Vector2 size = parent->Size();
  const Vector2 parentMin = -parent->m_pivot * size;
  // For a parent 800 wide with pivot 0.5, parentMin is -400; anchors 0.25 to 0.75 and an own pivot
  // of 0 give -400 + 800 * 0.25 = -200.
  return parentMin + size * (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot);
}

void RectTransform::WriteLocalPosition() const {
  Transform& t = transform();
  const Vector2 local = m_anchoredPosition + AnchorReference();
  if (local.x != t.localPosition().x || local.y != t.localPosition().y)
    t.SetLocalPosition({local.x, local.y, t.localPosition().z});
  // Recorded even when the Transform already matched, or the next sync would take the position for
  // an outside write.
  m_writtenLocal = local;
}

void RectTransform::SyncTransform() const {
  if (const Canvas* c = DrivingCanvas()) {
    c->ApplyPlacement();
    return;
  }
  const Vector3& local = transform().localPosition();
  // With the anchor point at 100 and an anchored position of 10, the local x is 110. A script
  // writing 130 makes the anchored position 30; if instead the anchor point moves to 200, the
  // local x becomes 210.
  if (local.x != m_writtenLocal.x || local.y != m_writtenLocal.y) {
    // Written straight to the Transform: that placement wins.
    m_anchoredPosition = Vector2(local.x, local.y) - AnchorReference();
    m_writtenLocal = Vector2(local.x, local.y);
  } else {
    WriteLocalPosition();
  }
}

void RectTransform::SyncHierarchy() const {
  // The world matrix combines the local positions of all ancestors, so one stale parent would
  // shift the result.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (const RectTransform* r = RectOf(t)) r->SyncTransform();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  // Syncing comes before the change so that a position written to the Transform is converted with
  // the old anchors. The other setters keep this order for the same reason.
  SyncTransform();
  m_anchorMin = v;
  WriteLocalPosition();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
  SyncTransform();
  m_anchorMax = v;
  WriteLocalPosition();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  SyncTransform();
  m_anchorMin = min;
  m_anchorMax = max;
  WriteLocalPosition();
}

void RectTransform::SetPivot(const Vector2& v) {
  SyncTransform();
  m_pivot = v;
  WriteLocalPosition();
}

Vector2 RectTransform::anchoredPosition() const {
  SyncTransform();
  return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
  SyncTransform();  // the size delta and anchors stay; only the position is new
  m_anchoredPosition = p;
  WriteLocalPosition();
}

void RectTransform::SetSizeDelta(const Vector2& s) {
  SyncTransform();
  m_sizeDelta = s;
  WriteLocalPosition();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  Vector2 delta = m_sizeDelta;
  // For a width of 500 under a parent 800 wide with anchors 0.25 to 0.75, the delta is 500 - 400 =
  // 100.
  delta[i] = size - ParentSize()[i] * (m_anchorMax[i] - m_anchorMin[i]);
  SetSizeDelta(delta);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - m_sizeDelta * m_pivot; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + m_sizeDelta * (Vector2(1.f) - m_pivot); }

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size delta
// 100 and position 0, going from -50 to -30 is a shift of 20: the size delta becomes 80, the
// position 10, and offsetMax is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
  const Vector2 shift = v - offsetMin();
  SyncTransform();
  m_sizeDelta -= shift;
  m_anchoredPosition += shift * (Vector2(1.f) - m_pivot);
  WriteLocalPosition();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  const Vector2 shift = v - offsetMax();
  SyncTransform();
  m_sizeDelta += shift;
  // Moving the pivot by its share of the growth holds the lower-left corner still; with pivot 0
  // the position does not change.
  m_anchoredPosition += shift * m_pivot;
  WriteLocalPosition();
}

Rect RectTransform::rect() const {
  const Vector2 size = Size();
  const Vector2 min = -m_pivot * size;
  return {min.x, min.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(Vector3 (&out)[4]) const {
  SyncHierarchy();
  const Rect r = rect();
  const Matrix4 m = transform().localToWorldMatrix();
  const Vector2 lo = r.min(), hi = r.max();
  const Vector2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(local[i], 0.f, 1.f));
}

void RectTransform::GetScreenCorners(Vector2 (&out)[4]) const {
  Vector3 world[4];
  GetWorldCorners(world);
  for (int i = 0; i < 4; ++i) out[i] = Vector2(world[i]);
}

void RectTransform::GetCanvasCorners(Vector2 (&out)[4]) const {
  GetScreenCorners(out);
  if (const Canvas* c = rootCanvas())
    for (Vector2& p : out) p = ScreenToCanvasPoint(*c, p);
}

namespace {
Rect Bounds(const Vector2 (&corners)[4]) {
  // Starting from the opposite extremes lets the first corner replace both.
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Vector2& p : corners) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::MinMax(lo, hi);
}
}  // namespace

Rect RectTransform::screenRect() const {
  Vector2 c[4];
  GetScreenCorners(c);
  return Bounds(c);
}

Rect RectTransform::canvasRect() const {
  Vector2 c[4];
  GetCanvasCorners(c);
  return Bounds(c);
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const { return RectangleContainsScreenPoint(*this, screen); }

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  // The walk does not stop at the first canvas: later finds overwrite earlier ones, leaving the
  // outermost.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

void RectTransform::OnAttach(Engine& engine) { engine.Get<EventSystem>().Add(this); }

void RectTransform::OnDetach(Engine& engine) { engine.Get<EventSystem>().Remove(this); }

RectTransform* CreateUiObject(Engine& engine, std::string name, Transform* parent) {
  GameObject* obj = engine.CreateGameObject(std::move(name), parent);
  return obj->AddComponent<RectTransform>();
}

}  // namespace engine::ui
