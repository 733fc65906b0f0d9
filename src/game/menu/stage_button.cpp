/*
 * Shows one stage as open or locked and answers taps through a state object. Setup picks the look
 * and the state from the lock flag, and from then on Update and OnTap only forward to that state.
 * The open state does nothing itself, while the locked one runs a short swing: the tap stores the
 * resting position, and each update places the button at an offset from it until the time is up.
 * Setup must come first, since without a state both taps and updates are ignored.
 */
#include "game/menu/stage_button.h"

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

// These defaults matter for InactiveState, which does not override IsActive() and so reports false
// from here.
void StageButton::State::OnTap(StageButton&) {}
void StageButton::State::OnUpdate(StageButton&) {}
bool StageButton::State::IsActive() const { return false; }

// Empty on purpose: StageList starts the game scene for an open stage before it forwards the tap
// to this state.
void StageButton::ActiveState::OnTap(StageButton&) {}
void StageButton::ActiveState::OnUpdate(StageButton&) {}
bool StageButton::ActiveState::IsActive() const { return true; }

void StageButton::InactiveState::OnTap(StageButton& parent) {
  // A tap during a swing must not get past this line. The button is then off its resting place,
  // and storing that position as the base would leave it shifted for good.
  if (m_isUpdateAnimation) return;
  m_timer = 0.f;
  m_isUpdateAnimation = true;
  parent.StoreBaseRectPosition();
  parent.PlayTapInactiveSE();
}

void StageButton::InactiveState::OnUpdate(StageButton& parent) {
  if (!m_isUpdateAnimation) return;
  m_timer += engine::Time::deltaTime();
  // The timer is cut to exactly m_kAnimationTime, so the fading factor below becomes 1 - 1 = 0 and
  // the last step puts the button back on its base, however long the frame was.
  if (m_timer >= m_kAnimationTime) {
    m_timer = m_kAnimationTime;
    m_isUpdateAnimation = false;
  }
  // A sine wave whose height shrinks linearly to zero. At 0.1 s the sine of 4.5 is about -0.98,
  // the fade is 0.75 and the width 32, which gives an offset of about -23.5. The whole swing
  // covers 45 * 0.4 = 18 radians, a little under three full waves.
  parent.SetRectPositionOffset(std::sin(m_kSwingSpeed * m_timer) * (1.f - m_timer / m_kAnimationTime) *
                               m_kSwingWidth);
}

void StageButton::SetButtonImage(engine::ui::Image* image) { m_buttonImage = image; }
void StageButton::SetLockIconImage(engine::ui::Image* image) { m_lockIconImage = image; }
void StageButton::SetConfettiIcons(engine::ui::Image* heart, engine::ui::Image* star, engine::ui::Image* lightning) {
  m_heartConfettiIcon = heart;
  m_starConfettiIcon = star;
  m_lightningConfettiIcon = lightning;
}
void StageButton::SetText(engine::ui::Text* text) { m_text = text; }
void StageButton::SetRectTransform(engine::ui::RectTransform* rect) { m_rectTransform = rect; }
engine::ui::Image* StageButton::buttonImage() const { return m_buttonImage.Get(); }
engine::ui::Image* StageButton::lockIconImage() const { return m_lockIconImage.Get(); }
engine::ui::Image* StageButton::heartConfettiIcon() const { return m_heartConfettiIcon.Get(); }
engine::ui::Image* StageButton::starConfettiIcon() const { return m_starConfettiIcon.Get(); }
engine::ui::Image* StageButton::lightningConfettiIcon() const { return m_lightningConfettiIcon.Get(); }
engine::ui::Text* StageButton::text() const { return m_text.Get(); }
engine::ui::RectTransform* StageButton::rectTransform() const { return m_rectTransform.Get(); }

namespace {

// Icons and labels are shown and hidden as graphics, so that one sitting on
// the button's own object never takes the button with it.
void Show(engine::ui::Image* image, bool shown) {
  if (image) image->SetEnabled(shown);
}
// This overload switches the whole object, so everything under the confetti holder goes with it.
void Show(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}
void Tint(engine::ui::Image* icon, bool won) {
  if (icon) icon->SetColor(won ? StageButton::kConfettiWonColor : StageButton::kConfettiNotWonColor);
}

}  // namespace

void StageButton::Setup(const SetupParam& param) {
  m_isActive = !param.isLock;
  if (m_isActive)
    SetupActive(param);
  else
    SetupInactive(param);
}

void StageButton::SetupActive(const SetupParam& param) {
  m_stageIndex = param.index;
  m_stageDataIndex = param.stageDataIndex;
  if (engine::ui::Text* label = m_text.Get()) {
    // Indices count from 0 and labels from 1: index 0 is shown as "1".
    label->SetText(std::to_string(param.index + 1));
    label->SetEnabled(true);
  }
  Show(m_lockIconImage.Get(), false);
  Show(m_confettiViewObject.Get(), true);
  Tint(m_heartConfettiIcon.Get(), param.haveHeartConfetti);
  Tint(m_starConfettiIcon.Get(), param.haveStarConfetti);
  Tint(m_lightningConfettiIcon.Get(), param.haveLightningConfetti);
  Show(m_clearIcon.Get(), param.isClear);
  Show(m_newIcon.Get(), param.isNew);
  if (engine::ui::Text* par = m_parText.Get()) {
    par->SetText(param.parText);
    par->SetEnabled(!param.parText.empty());
  }
  m_state.Reset(std::make_unique<ActiveState>());
}

// The stage indices are not stored for a locked button, so StageIndex() keeps its earlier value, 0
// on a new button. Read it only when IsActive() is true, as StageList does.
void StageButton::SetupInactive(const SetupParam& param) {
  if (engine::ui::Text* label = m_text.Get()) label->SetEnabled(false);
  if (engine::ui::Text* par = m_parText.Get()) {
    // The par label doubles as the place for the reason; with an empty reason it is hidden.
    par->SetText(param.lockedText);
    par->SetEnabled(!param.lockedText.empty());
  }
  Show(m_lockIconImage.Get(), true);
  Show(m_confettiViewObject.Get(), false);
  Show(m_clearIcon.Get(), false);
  Show(m_newIcon.Get(), false);
  SetButtonColor(m_inactiveColor);
  m_state.Reset(std::make_unique<InactiveState>());
}

void StageButton::SetParText(engine::ui::Text* text) { m_parText = text; }

void StageButton::SetButtonColor(const engine::Color& color) {
  engine::ui::Image* image = m_buttonImage.Get();
  if (!image) {
    DebugLog::WarningLog("Warning - StageButton::SetButtonColor() - Button image is null...");
    return;
  }
  image->SetColor(color);
}

void StageButton::Update() {
  if (State* s = m_state.get()) s->OnUpdate(*this);
}

void StageButton::OnTap() {
  if (State* s = m_state.get()) s->OnTap(*this);
}

// Read at the start of each swing and not once in Setup, so the swing centres on wherever the
// button sits at that moment.
void StageButton::StoreBaseRectPosition() {
  if (engine::ui::RectTransform* rt = m_rectTransform.Get()) {
    const engine::Vector2 p = rt->anchoredPosition();
    m_baseRectPosition = {p.x, p.y, 0.f};
  }
}

// The offset is added to the stored base and not to the current position, so successive offsets do
// not add up.
void StageButton::SetRectPositionOffset(float offset) {
  if (engine::ui::RectTransform* rt = m_rectTransform.Get())
    rt->SetAnchoredPosition({m_baseRectPosition.x + offset, m_baseRectPosition.y});
}

void StageButton::PlayTapInactiveSE() { SoundManager::PlaySE(m_tapInactiveSE, nullptr, false, 0.f, 1.f); }

}  // namespace Veltrane
