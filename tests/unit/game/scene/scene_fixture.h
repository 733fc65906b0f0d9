// Shared by the scene-flow tests: a full-screen fade image on its own
// canvas, a few clips, and the 60 fps frame arithmetic.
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
#include "support/frames.h"

namespace scene_test {

using testing_support::FramesToReach;
using testing_support::kDt;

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
