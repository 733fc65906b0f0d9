#include "game/util/debug_display.h"

#include <cstdio>

#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace Veltrane::DebugTools {

void DebugDisplay::SetFpsText(engine::ui::Text* text) { m_fpsText = text; }

void DebugDisplay::Update() { UpdateFPS(); }

void DebugDisplay::UpdateFPS() {
  engine::ui::Text* label = m_fpsText.Get();
  if (!label) return;
  const float dt = engine::Time::deltaTime();
  // A frame that took no time has no rate; the label keeps the last one
  // rather than showing "inf".
  if (!(dt > 0.f)) return;
  // Formatted into the stack, so the label's text changes every frame
  // without an allocation.
  char buffer[48];
  const int n = std::snprintf(buffer, sizeof buffer, "FPS : %.2f", static_cast<double>(1.f / dt));
  if (n > 0) label->SetText(std::string_view(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1));
}

}  // namespace Veltrane::DebugTools
