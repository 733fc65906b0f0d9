// Smooths the on-screen zoom slider for the player camera: Value follows
// the slider's value at no more than 4 units per second and lands on it
// exactly, so a jump of the slider becomes a short glide of the camera.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Slider;
}

namespace Veltrane {

class CameraDistanceSlider : public engine::Behaviour {
  ENGINE_COMPONENT(CameraDistanceSlider)
 public:
  static constexpr float m_kAddValue = 4.f;

  // The smoothed value.
  float Value() const { return m_value; }
  // Bound to the slider's change event; the smoothing runs every frame
  // anyway, so there is nothing to do here.
  void OnSlide() {}

  // Scene settings.
  void SetSlider(engine::ui::Slider* slider);
  engine::ui::Slider* slider() const;

 protected:
  void Update() override { UpdateValue(); }

 private:
  void UpdateValue();
  bool IsAdd() const;
  float GetAddValue() const;
  // The slider's value; the smoothed value itself while there is no slider,
  // which then stays put.
  float Target() const;

  engine::Ref<engine::ui::Slider> m_slider;
  float m_value = 0.f;
};

}  // namespace Veltrane
