// The pressed look of an on-screen camera button: while a press that began
// on the button is held, the button's animation controller has "IsTapped"
// set; exit, click and release clear it. It listens to the pointer events
// of the UI control on its own object from its first frame on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
namespace ui {
class Selectable;
}
}  // namespace engine

namespace Veltrane {

class CameraButton : public engine::Behaviour {
  ENGINE_COMPONENT(CameraButton)
 public:
  static constexpr const char* kTappedParameter = "IsTapped";

  CameraButton() = default;
  // A copy listens to its own object's control, not the original's.
  CameraButton(const CameraButton& other) : Behaviour(other), m_animator(other.m_animator) {}

  void OnPointerDown();
  void OnPointerExit();
  void OnPointerClick();
  void OnPointerUp();

  // Scene settings.
  void SetAnimator(engine::Animator* animator);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void SetTapFlag(bool enabled);
  void Unbind();

  engine::Ref<engine::Animator> m_animator;
  // The control listened to and the ids of the four listeners on it.
  engine::Ref<engine::ui::Selectable> m_control;
  int m_downId = 0;
  int m_exitId = 0;
  int m_clickId = 0;
  int m_upId = 0;
};

}  // namespace Veltrane
