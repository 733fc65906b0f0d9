// A slide switch of the settings window: a knob that glides between an on
// and an off mark while the track fades between two colours, both with a
// quadratic ease-out. Setup places it without a glide; a tap flips it and
// starts a glide, and taps during a glide are ignored. Its own tap handling
// is bound to its button before the settings window's, so the window reads
// the new state.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace Veltrane {

class ToggleButton : public engine::Behaviour {
  ENGINE_COMPONENT(ToggleButton)
 public:
  static constexpr const char* kMainColorProperty = "_MainColor";

  // Places the switch at `enabled` at once.
  void Setup(bool enabled);
  void OnTapButton();

  bool IsActive() const { return m_isActive; }
  bool isUpdateTransition() const { return m_isUpdateTransition; }
  float transitionTimer() const { return m_transitionTimer; }

  // Scene settings.
  void SetToggleImage(engine::ui::Image* image);
  void SetBackImage(engine::ui::Image* image);
  void SetOnColor(const engine::Color& color) { m_onColor = color; }
  void SetOffColor(const engine::Color& color) { m_offColor = color; }
  void SetTransitionTime(float seconds) { m_transitionTime = seconds; }
  void SetOnRectTransform(engine::ui::RectTransform* rect);
  void SetOffRectTransform(engine::ui::RectTransform* rect);
  engine::ui::Image* toggleImage() const;
  engine::ui::Image* backImage() const;
  const engine::Color& onColor() const { return m_onColor; }
  const engine::Color& offColor() const { return m_offColor; }
  float transitionTime() const { return m_transitionTime; }
  engine::ui::RectTransform* onRectTransform() const;
  engine::ui::RectTransform* offRectTransform() const;

 protected:
  void Update() override;

 private:
  void SetBackColor(const engine::Color& color);
  void SetTogglePosition(const engine::Vector2& position);
  static engine::Vector2 GetAnchoredPositionOfRectTransform(engine::ui::RectTransform* rectTransform);
  static void SetAnchoredPositionOfRectTransform(engine::ui::RectTransform* rectTransform,
                                                 const engine::Vector2& position);
  void UpdateTransition();

  bool m_isActive = false;
  engine::Ref<engine::ui::Image> m_toggleImage;
  engine::Ref<engine::ui::Image> m_backImage;
  engine::Color m_onColor{1.f, 1.f, 1.f, 1.f};
  engine::Color m_offColor{0.5f, 0.5f, 0.5f, 1.f};
  float m_transitionTime = 0.3f;
  float m_transitionTimer = 0.f;
  engine::Ref<engine::ui::RectTransform> m_onRectTransform;
  engine::Ref<engine::ui::RectTransform> m_offRectTransform;
  bool m_isUpdateTransition = false;
  engine::Color m_originColor{1.f, 1.f, 1.f, 1.f};
  engine::Color m_targetColor{1.f, 1.f, 1.f, 1.f};
  engine::Vector2 m_originPosition{0.f, 0.f};
  engine::Vector2 m_targetPosition{0.f, 0.f};
};

}  // namespace Veltrane
