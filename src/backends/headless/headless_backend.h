// The headless backend: the same engine with no window and no devices. It
// steps frames at a fixed frame time and plays scripted pointer input, for
// tests, benchmarks, tools and scripted runs. After each frame it runs the
// engine's mixer for the frame time into a scratch buffer, standing in for
// an audio device, so sounds end on the frame they would end on.
#pragma once

#include "engine/audio/silent_output.h"
#include "engine/core/engine.h"

namespace engine::headless {

struct Config {
  int width = 720;
  int height = 1280;
  float frameTime = 1.f / 60.f;
  // Off when a real audio device pulls from the mixer instead.
  bool mixAudio = true;
};

class HeadlessBackend {
 public:
  explicit HeadlessBackend(Engine& engine, Config config = {});

  Engine& engine() { return m_engine; }
  const Config& config() const { return m_config; }

  // Pointer input for the next frame, at a pixel position (origin
  // bottom-left).
  void Press(float x, float y);
  void Move(float x, float y);
  void Release();
  // Press now, hold for `heldFrames` frames, release: a whole tap.
  void Tap(float x, float y, int heldFrames = 1);

  void Key(Key k, bool down);

  // Runs frames at the fixed frame time.
  void Step(int frames = 1);
  // Runs frames until `done` answers true or `maxFrames` pass; answers
  // whether `done` became true.
  template <class Pred>
  bool StepUntil(Pred done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  int framesRun() const { return m_frames; }

 private:
  Engine& m_engine;
  Config m_config;
  int m_frames = 0;
  SilentOutput m_audio;
};

}  // namespace engine::headless
