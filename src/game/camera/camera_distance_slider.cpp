#include "game/camera/camera_distance_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/slider.h"

namespace Veltrane {

void CameraDistanceSlider::SetSlider(engine::ui::Slider* slider) { m_slider = slider; }

engine::ui::Slider* CameraDistanceSlider::slider() const { return m_slider.Get(); }

float CameraDistanceSlider::Target() const {
  const engine::ui::Slider* s = m_slider.Get();
  return s ? s->value() : m_value;
}

bool CameraDistanceSlider::IsAdd() const { return Target() > m_value; }

float CameraDistanceSlider::GetAddValue() const {
  return std::min(std::abs(Target() - m_value), m_kAddValue * engine::Time::deltaTime());
}

void CameraDistanceSlider::UpdateValue() {
  const float target = Target();
  const float step = GetAddValue();
  // The last step is the whole remaining distance: land on the slider's
  // value itself rather than on a sum that may miss it by a rounding error.
  if (step >= std::abs(target - m_value))
    m_value = target;
  else if (IsAdd())
    m_value += step;
  else
    m_value -= step;
}

}  // namespace Veltrane
