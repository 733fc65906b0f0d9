// Shared by the scene-flow tests: a full-screen fade image on its own
// canvas, the frame count at which a float timer advanced by the 60 fps
// frame time first reaches a length of time, and a few clips.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/scene/fade_object.h"

namespace scene_test {

constexpr float kDt = 1.f / 60.f;

// Frames until a timer summed in single precision reaches `seconds`, the
// way the game's timers add up the frame times.
inline int FramesToReach(float seconds) {
  float t = 0.f;
  int frames = 0;
  while (t < seconds) {
    t += kDt;
    ++frames;
  }
  return frames;
}

// Five seconds of quiet noise: still playing whenever a test looks.
inline std::shared_ptr<engine::AudioClip> LongClip(const std::string& name) {
  return engine::AudioClip::Create(name, std::vector<float>(5 * 48000, 0.01f), 1, 48000);
}

// A black full-screen image with a fade object, on a canvas of its own.
inline Veltrane::FadeObject* MakeFade(engine::Engine& e, float alpha = 1.f) {
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas(e, "FadeCanvas");
  engine::ui::RectTransform* rt = engine::ui::CreateUiObject(e, "Fade", &canvas->transform());
  rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rt->SetSizeDelta({0.f, 0.f});
  auto* image = rt->gameObject()->AddComponent<engine::ui::Image>();
  image->SetColor({0.f, 0.f, 0.f, alpha});
  auto* fade = rt->gameObject()->AddComponent<Veltrane::FadeObject>();
  fade->SetImage(image);
  return fade;
}

}  // namespace scene_test
