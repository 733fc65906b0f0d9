// Shows the frame rate in a UI label: every frame the label reads
// "FPS : " and the rate of that frame (1 / its delta time) with two
// decimals, as in "FPS : 60.00". Without a label it does nothing. The
// scenes add it only when the game was started with --fps.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

namespace Veltrane::DebugTools {

class DebugDisplay : public engine::Behaviour {
  ENGINE_COMPONENT(DebugDisplay)
 public:
  DebugDisplay() = default;

  // Scene setting; may stay empty.
  void SetFpsText(engine::ui::Text* text);
  engine::ui::Text* fpsText() const { return m_fpsText.Get(); }

 protected:
  void Update() override;

 private:
  void UpdateFPS();

  engine::Ref<engine::ui::Text> m_fpsText;
};

}  // namespace Veltrane::DebugTools
