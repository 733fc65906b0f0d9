/*
 * Turns the pointer events of the Selectable on the same object into one bool parameter of an
 * animator. Start registers the listeners and keeps their ids, each event ends in SetTapFlag, and
 * OnDestroy takes the listeners off through Unbind. The pressed state is not stored here; it lives
 * in the animator's parameter.
 */
#include "game/camera/camera_button.h"

#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/ui/selectable.h"

namespace Veltrane {

void CameraButton::SetAnimator(engine::Animator* animator) { m_animator = animator; }

void CameraButton::OnPointerDown() { SetTapFlag(true); }
void CameraButton::OnPointerExit() { SetTapFlag(false); }
void CameraButton::OnPointerClick() { SetTapFlag(false); }
void CameraButton::OnPointerUp() { SetTapFlag(false); }

void CameraButton::SetTapFlag(bool enabled) {
  if (engine::Animator* animator = m_animator.Get()) animator->SetBool(kTappedParameter, enabled);
}

void CameraButton::Start() {
  engine::ui::Selectable* control = gameObject()->GetComponent<engine::ui::Selectable>();
  if (!control) return;
  m_control = control;
  // The listeners hold this behaviour by Ref, so one left behind on a
  // control that outlives it does nothing.
  const engine::Ref<CameraButton> self(this);
  m_downId = control->onPointerDown().AddListener([self] {
    if (CameraButton* b = self.Get()) b->OnPointerDown();
  });
  m_exitId = control->onPointerExit().AddListener([self] {
    if (CameraButton* b = self.Get()) b->OnPointerExit();
  });
  m_upId = control->onPointerUp().AddListener([self] {
    if (CameraButton* b = self.Get()) b->OnPointerUp();
  });
  // Only a Button is asked for its click event. On another kind of Selectable m_clickId stays 0,
  // and Unbind repeats this cast before it uses the id.
  if (auto* button = dynamic_cast<engine::ui::Button*>(control)) {
    m_clickId = button->onClick().AddListener([self] {
      if (CameraButton* b = self.Get()) b->OnPointerClick();
    });
  }
}

void CameraButton::OnDestroy() { Unbind(); }

void CameraButton::Unbind() {
  engine::ui::Selectable* control = m_control.Get();
  if (!control) return;
  control->onPointerDown().RemoveListener(m_downId);
  control->onPointerExit().RemoveListener(m_exitId);
  control->onPointerUp().RemoveListener(m_upId);
  if (auto* button = dynamic_cast<engine::ui::Button*>(control)) button->onClick().RemoveListener(m_clickId);
  // With the reference dropped, a second call returns early and the old ids are not used again.
  m_control = nullptr;
}

}  // namespace Veltrane
