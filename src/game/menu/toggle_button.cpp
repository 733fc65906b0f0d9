/*
 * Moves a knob between two marker rectangles and blends the track colour along with it. The
 * logical state flips at the moment of the tap while the visuals catch up over later frames:
 * OnTapButton stores the start and end colour and position, and Update runs UpdateTransition until
 * the timer reaches the transition time. Setup and the glide both draw through SetBackColor and
 * SetTogglePosition, which log a warning and return when their image is missing.
 */
#include "game/menu/toggle_button.h"

#include <memory>

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

void ToggleButton::SetToggleImage(engine::ui::Image* image) { m_toggleImage = image; }
void ToggleButton::SetBackImage(engine::ui::Image* image) { m_backImage = image; }
void ToggleButton::SetOnRectTransform(engine::ui::RectTransform* rect) { m_onRectTransform = rect; }
void ToggleButton::SetOffRectTransform(engine::ui::RectTransform* rect) { m_offRectTransform = rect; }
engine::ui::Image* ToggleButton::toggleImage() const { return m_toggleImage.Get(); }
engine::ui::Image* ToggleButton::backImage() const { return m_backImage.Get(); }
engine::ui::RectTransform* ToggleButton::onRectTransform() const { return m_onRectTransform.Get(); }
engine::ui::RectTransform* ToggleButton::offRectTransform() const { return m_offRectTransform.Get(); }

// Reads the images, marks and colours as they stand now, so they have to be set before this call.
void ToggleButton::Setup(bool enabled) {
  // Tinting a shared material would tint every switch at once.
  if (engine::ui::Image* back = m_backImage.Get(); back && back->material())
    back->SetMaterial(std::make_shared<engine::Material>(*back->material()));
  m_isActive = enabled;
  SetBackColor(enabled ? m_onColor : m_offColor);
  SetTogglePosition(GetAnchoredPositionOfRectTransform(enabled ? m_onRectTransform.Get() : m_offRectTransform.Get()));
}

void ToggleButton::OnTapButton() {
  if (m_isUpdateTransition) return;
  m_isUpdateTransition = true;
  m_transitionTimer = 0.f;
  // The old state picks where the glide starts and the flipped one where it ends. The start can be
  // read from a mark instead of the knob because a tap is refused until the running glide has
  // ended.
  const bool wasActive = m_isActive;
  m_isActive = !m_isActive;
  m_originColor = wasActive ? m_onColor : m_offColor;
  m_targetColor = m_isActive ? m_onColor : m_offColor;
  m_originPosition = GetAnchoredPositionOfRectTransform(wasActive ? m_onRectTransform.Get() : m_offRectTransform.Get());
  m_targetPosition =
      GetAnchoredPositionOfRectTransform(m_isActive ? m_onRectTransform.Get() : m_offRectTransform.Get());
}

void ToggleButton::Update() {
  if (m_isUpdateTransition) UpdateTransition();
}

void ToggleButton::UpdateTransition() {
  m_transitionTimer += engine::Time::deltaTime();
  if (m_transitionTimer >= m_transitionTime) {
    // Clamping makes the last step land exactly on the target: the ratio below becomes 1, and so
    // does the eased value.
    m_transitionTimer = m_transitionTime;
    m_isUpdateTransition = false;
  }
  // A glide time the scene set to 0 jumps to the end instead of dividing by it.
  const bool instant = m_transitionTime <= 0.f;
  const float u = instant ? 1.f : m_transitionTimer / m_transitionTime;
  // Fast at first, slow at the end. With 0.15 s of 0.3 s gone, u is 0.5 and eased is 0.5 * 1.5 =
  // 0.75, so a red channel going from 0.5 to 1 stands at 0.875.
  const float eased = u * (2.f - u);
  const engine::Color c(m_originColor.r + (m_targetColor.r - m_originColor.r) * eased,
                        m_originColor.g + (m_targetColor.g - m_originColor.g) * eased,
                        m_originColor.b + (m_targetColor.b - m_originColor.b) * eased,
                        m_originColor.a + (m_targetColor.a - m_originColor.a) * eased);
  SetBackColor(c);
  SetTogglePosition(instant ? m_targetPosition
                            : Utillity::Easing::QuadOut(m_transitionTimer, m_transitionTime, m_originPosition,
                                                        m_targetPosition));
}

void ToggleButton::SetBackColor(const engine::Color& color) {
  engine::ui::Image* back = m_backImage.Get();
  if (!back) {
    DebugLog::WarningLog("Warning - ToggleButton::SetBackColor() - Back Image is null...");
    return;
  }
  // A track without a material of its own shows the colour as its tint.
  if (back->material())
    back->material()->SetColor(kMainColorProperty, color);
  else
    back->SetColor(color);
}

void ToggleButton::SetTogglePosition(const engine::Vector2& position) {
  engine::ui::Image* knob = m_toggleImage.Get();
  if (!knob) {
    DebugLog::WarningLog("Warning - ToggleButton::SetTogglePosition() - ToggleImage is null...");
    return;
  }
  SetAnchoredPositionOfRectTransform(knob->rectTransform(), position);
}

// A missing mark counts as position (0, 0), so the switch still flips and changes colour, with the
// knob sent to that point.
engine::Vector2 ToggleButton::GetAnchoredPositionOfRectTransform(engine::ui::RectTransform* rectTransform) {
  if (!rectTransform) {
    DebugLog::WarningLog("Warning - ToggleButton::GetAnchoredPositionOfRectTransform() - RectTransform is null...");
    return engine::Vector2(0.f);
  }
  return rectTransform->anchoredPosition();
}

void ToggleButton::SetAnchoredPositionOfRectTransform(engine::ui::RectTransform* rectTransform,
                                                      const engine::Vector2& position) {
  if (!rectTransform) {
    DebugLog::WarningLog("Warning - ToggleButton::GetAnchoredPositionOfRectTransform() - RectTransform is null...");
    return;
  }
  rectTransform->SetAnchoredPosition(position);
}

}  // namespace Veltrane
