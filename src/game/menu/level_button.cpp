/*
 * Drives one level button through a state object that Setup picks. ActiveState does nothing on a
 * tap or a frame and answers true to IsActive, while InactiveState runs a damped sideways swing.
 * Taps and frames are passed straight to the state, which calls back into the button to store its
 * rest position, shift its rect and play the sound. Setup has to come first: until a state exists,
 * taps and frames have no effect. A missing text, image or icon skips only its own part of the
 * display.
 */
#include "game/menu/level_button.h"

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/menu/icon_new.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

using Utillity::UiUtility;

void LevelButton::State::OnTap(LevelButton&) {}
void LevelButton::State::OnUpdate(LevelButton&) {}
bool LevelButton::State::IsActive() const { return false; }

void LevelButton::ActiveState::OnTap(LevelButton&) {}
void LevelButton::ActiveState::OnUpdate(LevelButton&) {}
bool LevelButton::ActiveState::IsActive() const { return true; }

void LevelButton::InactiveState::OnTap(LevelButton& parent) {
  // This guard also protects the rest position: stored in mid-swing, it would be an offset one,
  // and the button would come to rest there.
  if (m_isUpdateAnimation) return;
  m_timer = 0.f;
  m_isUpdateAnimation = true;
  parent.StoreBaseRectPosition();
  parent.PlayTapInactiveSE();
}

void LevelButton::InactiveState::OnUpdate(LevelButton& parent) {
  if (!m_isUpdateAnimation) return;
  m_timer += engine::Time::deltaTime();
  // The time is clamped and the flag cleared, but the method goes on to place the button once
  // more. Returning here instead would leave it at the offset of the frame before.
  if (m_timer >= m_kAnimationTime) {
    m_timer = m_kAnimationTime;
    m_isUpdateAnimation = false;
  }
  // At the last frame the damping is exactly 0: the button is back at rest.
  const float damping = Utillity::Easing::Linear(m_timer, m_kAnimationTime, 1.f, 0.f);
  // At 0.1 s the damping is 0.75 and sin(4.5) is about -0.98, so the button stands about 35 units
  // to the negative side. Over the full 0.4 s the sine runs through 18 radians, a little under
  // three swings.
  parent.SetRectPositionOffset(std::sin(m_kSwingSpeed * m_timer) * damping * m_kSwingWidth);
}

void LevelButton::SetButton(engine::ui::Button* button) { m_button = button; }
void LevelButton::SetButtonImage(engine::ui::Image* image) { m_buttonImage = image; }
void LevelButton::SetText(engine::ui::Text* text) { m_text = text; }
void LevelButton::SetNewIcon(IconNew* icon) { m_newIcon = icon; }
void LevelButton::SetRectTransform(engine::ui::RectTransform* rect) { m_rectTransform = rect; }
void LevelButton::SetClearCountText(engine::ui::Text* text) { m_clearCountText = text; }
void LevelButton::SetStageCountText(engine::ui::Text* text) { m_stageCountText = text; }
void LevelButton::SetClearRateSlider(engine::ui::Slider* slider) { m_clearRateSlider = slider; }
engine::ui::Button* LevelButton::button() const { return m_button.Get(); }
engine::ui::Image* LevelButton::buttonImage() const { return m_buttonImage.Get(); }
engine::ui::Text* LevelButton::text() const { return m_text.Get(); }
IconNew* LevelButton::newIcon() const { return m_newIcon.Get(); }
engine::ui::RectTransform* LevelButton::rectTransform() const { return m_rectTransform.Get(); }
engine::ui::Text* LevelButton::clearCountText() const { return m_clearCountText.Get(); }
engine::ui::Text* LevelButton::stageCountText() const { return m_stageCountText.Get(); }
engine::ui::Slider* LevelButton::clearRateSlider() const { return m_clearRateSlider.Get(); }

void LevelButton::Setup(LevelList* /*levelList*/, bool enabled, int level, const std::string& text, bool isNew,
                        bool isClear, int clearCount, int stageCount) {
  // Without a button reference no state is chosen here, so IsActive keeps its earlier answer, or
  // false if there was none. The lock icon, number and badges below are set either way.
  if (m_button) {
    if (enabled) {
      m_state.Reset(std::make_unique<ActiveState>());
      SetupClearRateSlider(clearCount, stageCount);
      SetupClearCounterText(clearCount, stageCount);
    } else {
      m_state.Reset(std::make_unique<InactiveState>());
      if (engine::ui::Image* image = m_buttonImage.Get()) image->SetColor(m_inactiveColor);
      if (engine::ui::Text* label = m_text.Get()) label->SetColor(m_inactiveColor);
    }
  }
  if (engine::GameObject* lock = m_lockIconObject.Get()) lock->SetActive(!enabled);
  SetupClearCounterObject(enabled);
  if (engine::ui::Text* label = m_text.Get()) label->SetText(text);
  m_level = level;
  if (IconNew* icon = m_newIcon.Get()) UiUtility::SetActive(icon->gameObject(), isNew);
  if (engine::GameObject* clear = m_clearIcon.Get()) clear->SetActive(isClear);
}

void LevelButton::SetupClearRateSlider(int clearCount, int stageCount) {
  // Keeps the division below from having a zero divisor; the slider then keeps the value it had.
  if (stageCount <= 0) {
    DebugLog::WarningLog("Warning - LevelButton::SetupClearRateSlider() - StageCount is 0");
    return;
  }
  engine::ui::Slider* slider = m_clearRateSlider.Get();
  if (!slider) {
    DebugLog::WarningLog("Warning - LevelButton::SetupClearRateSlider() - ClearRateSlider is null...");
    return;
  }
  // Both counts are cast first, as 3 cleared of 10 must give 0.3 and integer division would give
  // 0.
  slider->SetValue(static_cast<float>(clearCount) / static_cast<float>(stageCount));
}

void LevelButton::SetupClearCounterText(int clearCount, int stageCount) {
  if (engine::ui::Text* t = m_clearCountText.Get()) t->SetText(std::to_string(clearCount));
  if (engine::ui::Text* t = m_stageCountText.Get()) t->SetText(std::to_string(stageCount));
}

void LevelButton::SetupClearCounterObject(bool enabled) {
  engine::GameObject* holder = m_clearCounterObject.Get();
  if (!holder) {
    DebugLog::WarningLog("Warning - LevelButton::SetupClearCounterObject() - ClearCounterObject is null...");
    return;
  }
  holder->SetActive(enabled);
}

void LevelButton::Update() {
  if (State* s = m_state.get()) s->OnUpdate(*this);
}

void LevelButton::OnTap() {
  if (State* s = m_state.get()) s->OnTap(*this);
}

bool LevelButton::IsActive() const {
  const State* s = m_state.get();
  return s && s->IsActive();
}

void LevelButton::StoreBaseRectPosition() {
  if (engine::ui::RectTransform* rt = m_rectTransform.Get()) m_baseRectPosition = rt->anchoredPosition();
}

void LevelButton::SetRectPositionOffset(float offset) {
  // The offset is added to the stored rest position, not to the current one, so the offsets of
  // successive frames do not pile up and an offset of 0 restores the button exactly.
  if (engine::ui::RectTransform* rt = m_rectTransform.Get())
    rt->SetAnchoredPosition({m_baseRectPosition.x + offset, m_baseRectPosition.y});
}

void LevelButton::PlayTapInactiveSE() { SoundManager::PlaySE(m_tapInactiveSE, nullptr, false, 0.f, 1.f); }

}  // namespace Veltrane
