/*
 * Drives the engine without a window: pointer and key calls go straight to its input, and Step
 * then runs frames that see them, mixing audio after each one if configured.
 */
#include "backends/headless/headless_backend.h"

#include "engine/audio/mixer.h"

namespace engine::headless {

HeadlessBackend::HeadlessBackend(Engine& engine, Config config) : m_engine(engine), m_config(config) {
  m_engine.screen().width = config.width;
  m_engine.screen().height = config.height;
}

void HeadlessBackend::Press(float x, float y) { m_engine.input().PointerPress({x, y}); }
void HeadlessBackend::Move(float x, float y) { m_engine.input().PointerMove({x, y}); }
void HeadlessBackend::Release() { m_engine.input().PointerRelease(m_engine.input().pointerPosition()); }

// A hold below 1 counts as 1, so a frame runs with the pointer down; the last Step runs one after
// the release. Holding for 3 runs 4 frames.
void HeadlessBackend::Tap(float x, float y, int heldFrames) {
  Press(x, y);
  Step(heldFrames < 1 ? 1 : heldFrames);
  Release();
  Step();
}

void HeadlessBackend::Key(engine::Key k, bool down) {
  if (down)
    m_engine.input().KeyDown(k);
  else
    m_engine.input().KeyUp(k);
}

void HeadlessBackend::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    m_engine.Step(m_config.frameTime);
    if (m_config.mixAudio) m_audio.Advance(m_engine.Get<Mixer>(), m_config.frameTime);
    ++m_frames;
  }
}

}  // namespace engine::headless
