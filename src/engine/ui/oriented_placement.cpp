#include "engine/ui/oriented_placement.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Apply(RectTransform& rt, const Placement& place) {
  rt.SetAnchors(place.anchorMin, place.anchorMax);
  rt.SetPivot(place.pivot);
  rt.SetAnchoredPosition(place.position);
  rt.SetSizeDelta(place.size);
}

void OrientedPlacement::Set(const Placement& portrait, const Placement& landscape) {
  m_portrait = portrait;
  m_landscape = landscape;
  ApplyCurrent();
}

void OrientedPlacement::SetBottomLift(float lift) {
  m_bottomLift = lift;
  ApplyCurrent();
}

bool OrientedPlacement::IsLandscape() const {
  Engine* e = gameObject()->engine();
  if (!e) e = Engine::Current();
  return e && e->screen().width > e->screen().height;
}

void OrientedPlacement::Refresh() {
  // Only a turn of the screen moves the element: anything that moved it in
  // between (an animation, a script) keeps its say until then.
  if (m_applied != (IsLandscape() ? 1 : 0)) ApplyCurrent();
}

void OrientedPlacement::ApplyCurrent() {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  const bool wide = IsLandscape();
  Placement place = wide ? m_landscape : m_portrait;
  if (place.anchoredToBottom()) place.position.y += m_bottomLift;
  Apply(*rt, place);
  m_applied = wide ? 1 : 0;
}

}  // namespace engine::ui
