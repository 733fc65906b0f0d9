#include "content/debug_overlay.h"

#include "content/ui_build.h"
#include "engine/ui/text.h"
#include "game/util/debug_display.h"
#include "game/util/launch_options.h"

namespace content {

Veltrane::DebugTools::DebugDisplay* AddDebugDisplay(engine::Engine& e, engine::GameObject* canvas) {
  if (!canvas || !Veltrane::Launch().showFps) return nullptr;
  using ui_build::Place;
  // Top left under the stage caption, clear of the counter in the middle
  // of the header and of the buttons in its right corner.
  engine::GameObject* go =
      ui_build::Element(e, "DebugDisplay", canvas, {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {48.f, -118.f}, {360.f, 50.f}});
  engine::ui::Text* label =
      ui_build::Label(go, "FPS : ", 34, engine::ui::TextAnchor::UpperLeft, engine::Color(1.f, 0.95f, 0.55f, 0.9f));
  auto* display = go->AddComponent<Veltrane::DebugTools::DebugDisplay>();
  display->SetFpsText(label);
  return display;
}

}  // namespace content
