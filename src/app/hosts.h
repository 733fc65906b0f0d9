// What the game's loops share besides the frame itself: handing a stage
// named at start to the stage manager, and the script's hands in a window.
#pragma once

#include <string>

#include "backends/sdl/run_script.h"

namespace engine {
class Engine;
}
namespace engine::sdl {
class SdlWindow;
}

namespace app {

// Hands stage (level, stage) to the scene's stage manager before its first
// frame, as the menu does when a stage is chosen. Answers why not when the
// stage table has no such stage or its file could not be loaded.
std::string HandOverStage(engine::Engine& eng, int level, int stage);

// Reads the frame in `framebuffer` and saves it as a PNG: the part of a
// screenshot every loop shares.
bool SaveFrame(unsigned framebuffer, int width, int height, const std::string& path);
// The `controls` and `wait-for` script commands, the same in every loop.
bool SaveControls(engine::Engine& eng, const std::string& path);

class WindowHost : public engine::script::Host {
 public:
  WindowHost(engine::Engine& engine, engine::sdl::SdlWindow& window) : m_engine(engine), m_window(window) {}
  void Press(const engine::Vector2& p) override;
  void Move(const engine::Vector2& p) override;
  void Release() override;
  bool Screenshot(const std::string& path) override;
  int screenHeight() const override;
  bool WriteControls(const std::string& path) override { return SaveControls(m_engine, path); }
  bool IsShown(const std::string& name) const override;

 private:
  engine::Engine& m_engine;
  engine::sdl::SdlWindow& m_window;
};

}  // namespace app
