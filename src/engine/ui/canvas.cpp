/*
 * Works out how many screen pixels one canvas unit covers and places the outermost canvas to
 * match. scaleFactor() turns the screen size and the scale settings into a factor; size() divides
 * the screen by it, and ApplyPlacement() writes both to the object. A canvas nested under another
 * passes questions of scale and drawing up the chain. While attached, a canvas is listed with the
 * EventSystem and numbered for breaking ties.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// Ties of sort order go to the later canvas; one count for the process keeps
// that order across engines too.
uint64_t g_canvasCount = 0;
}  // namespace

void Canvas::SetReferenceResolution(const Vector2& resolution) {
  // Both sides must be positive or the pair is dropped whole: scaleFactor() divides by them and
  // takes logarithms of the ratios.
  if (resolution.x > 0.f && resolution.y > 0.f) m_referenceResolution = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) { m_match = std::clamp(match, 0.f, 1.f); }

void Canvas::SetConstantScaleFactor(float factor) {
  if (factor > 0.f) m_constantScale = factor;
}

bool Canvas::isRootCanvas() const {
  const Transform* parent = transform().parent();
  return !parent || !parent->gameObject()->GetComponentInParent<Canvas>();
}

Vector2 Canvas::screenSize() const {
  Engine* e = gameObject()->engine();
  if (!e) e = Engine::Current();
  // A template outside any engine lays out at its reference size.
  if (!e) return m_referenceResolution;
  // At least one pixel a side: a zero-sized window would give log2(0) and a zero factor for size()
  // to divide by.
  return {static_cast<float>(std::max(e->screen().width, 1)), static_cast<float>(std::max(e->screen().height, 1))};
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    // The canvas found may be nested too; the call then climbs until one with no canvas above it
    // answers.
    const Canvas* root = transform().parent()->gameObject()->GetComponentInParent<Canvas>();
    return root->scaleFactor();
  }
  if (m_scaleMode == ScaleMode::ConstantPixelSize) return m_constantScale;
  const Vector2 screen = screenSize();
  if (m_screenMatch == ScreenMatchMode::Expand)
    return std::min(screen.x / m_referenceResolution.x, screen.y / m_referenceResolution.y);
  // Blending the logarithms keeps a screen twice as wide and half as tall
  // at the reference scale when matching halfway.
  const float logWidth = std::log2(screen.x / m_referenceResolution.x);
  const float logHeight = std::log2(screen.y / m_referenceResolution.y);
  // A 2160 x 1920 screen on a 1080 x 1920 reference has logarithms 1 and 0; a match of 0.5 gives
  // 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * m_match);
}

Vector2 Canvas::size() const {
  if (!isRootCanvas()) {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect().size() : Vector2(0.f);
  }
  return screenSize() / scaleFactor();
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

bool Canvas::IsDrawing() const {
  const GameObject* obj = gameObject();
  if (!m_enabled || !obj->engine() || obj->IsDestroyed() || !obj->activeInHierarchy()) return false;
  if (isRootCanvas()) return true;
  const Canvas* root = transform().parent()->gameObject()->GetComponentInParent<Canvas>();
  return root->IsDrawing();
}

void Canvas::ApplyPlacement() const {
  RectTransform* rt = rectTransform();
  if (rt) {
    rt->m_anchorMin = rt->m_anchorMax = rt->m_pivot = Vector2(0.5f);
    rt->m_anchoredPosition = Vector2(0.f);
    rt->m_sizeDelta = size();
  }
  const float s = scaleFactor();
  Transform& t = transform();
  const Vector2 screen = screenSize();
  const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.f);
  const Transform* parent = t.parent();
  const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1.f);
  auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
  // The world scale must equal the factor, so the parent's is divided out: factor 2 under a parent
  // scaled 4 gives 0.5. A zero parent scale leaves the factor as it is.
  const Vector3 local(safeDiv(s, parentScale.x), safeDiv(s, parentScale.y), safeDiv(s, parentScale.z));
  // Writes only on change, so a settled canvas costs a comparison.
  if (t.localScale() != local) t.SetLocalScale(local);
  if (t.rotation() != Quaternion(1.f, 0.f, 0.f, 0.f)) t.SetRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
  if (t.position() != centre) t.SetPosition(centre);
  // Read after SetPosition, which is what settles the local position.
  if (rt) rt->m_writtenLocal = Vector2(t.localPosition());
}

void Canvas::OnAttach(Engine& engine) {
  m_creationOrder = ++g_canvasCount;
  engine.Get<EventSystem>().Add(this);
}

void Canvas::OnDetach(Engine& engine) { engine.Get<EventSystem>().Remove(this); }

Canvas* CreateCanvas(Engine& engine, std::string name, Transform* parent) {
  GameObject* obj = engine.CreateGameObject(std::move(name), parent);
  obj->AddComponent<RectTransform>();
  return obj->AddComponent<Canvas>();
}

}  // namespace engine::ui
