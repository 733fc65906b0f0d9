/*
 * Connects the run loops to the game: a stage picked by index goes to the stage manager, frames
 * and control lists go to files, and a script's or autoplay's touches become pointer input.
 * Failures come back as a reason string or false, so the caller decides whether the run ends.
 * WindowHost keeps only references, so its engine and window must outlive it.
 */
#include "app/hosts.h"

#include <cstdint>
#include <vector>

#include "backends/gl/gl_renderer.h"
#include "backends/gl/png_file.h"
#include "backends/sdl/sdl_window.h"
#include "content/templates.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/ui/ui_report.h"
#include "game/play/stage_manager.h"

namespace app {

std::string HandOverStage(engine::Engine& eng, int level, int stage) {
  // Indices count from zero but messages from one: level 0, stage 2 is reported as "1-3".
  const std::string place = std::to_string(level + 1) + "-" + std::to_string(stage + 1);
  // The table the scenes use, loaded once per engine.
  const auto& table = content::GameAssets::Of(eng).stageTable();
  if (!table || !table->ExistStageData(level, stage)) return "there is no stage " + place;
  const auto data = table->GetStageDataByIndex(level, stage);
  if (data && !data->Loaded()) return "stage " + place + " cannot be loaded: " + data->loadError;
  // The manager is looked up by tag among live objects, so the game scene must be loaded before
  // this call.
  engine::GameObject* holder = eng.FindWithTag("StageManager");
  auto* manager = holder ? holder->GetComponent<Veltrane::StageManager>() : nullptr;
  if (!manager) return "there is no stage " + place;
  manager->SetStageInfo(data, level, stage);
  return {};
}

bool SaveFrame(unsigned framebuffer, int width, int height, const std::string& path) {
  std::vector<uint8_t> pixels;
  if (!engine::gl::ReadPixels(framebuffer, width, height, pixels)) {
    engine::Log::Write(engine::LogLevel::Warning, "Warning - Screenshot() - Cannot read the frame for " + path + "...");
    return false;
  }
  // Only a failed read is logged here; a failed write reaches the caller just as false.
  return engine::gl::WritePng(path, width, height, pixels);
}

bool SaveControls(engine::Engine& eng, const std::string& path) {
  const std::string text = engine::ui::FormatControls(engine::ui::InteractiveControls(eng), eng.screen().width,
                                                      eng.screen().height);
  const engine::Files::Result written = engine::Files::Write(path, text);
  if (written) return true;
  engine::Log::Write(engine::LogLevel::Warning, "Warning - Script() - Cannot write the controls: " + written.why + "...");
  return false;
}

void WindowHost::Press(const engine::Vector2& p) { m_engine.input().PointerPress(p); }
void WindowHost::Move(const engine::Vector2& p) { m_engine.input().PointerMove(p); }
// A release brings no position of its own, so it lands at the input's current pointer position.
void WindowHost::Release() { m_engine.input().PointerRelease(m_engine.input().pointerPosition()); }
bool WindowHost::Screenshot(const std::string& path) {
  // The frame is drawn and not yet swapped: its back buffer is the picture.
  return SaveFrame(0, m_window.drawableWidth(), m_window.drawableHeight(), path);
}
int WindowHost::screenHeight() const { return m_window.drawableHeight(); }
bool WindowHost::IsShown(const std::string& name) const { return engine::ui::IsShown(m_engine, name); }

}  // namespace app
