// Cost of collecting the UI's draw list: a game HUD's worth of images (a
// header, a row of counter icons, camera buttons with icons, a slider, a
// tutorial overlay with a hole) and labels, one of them rewritten every
// frame like the frame-rate label. Allocations in the measured loop fail
// the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "alloc_counter.h"
#include "backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "offscreen_frame.h"

namespace {

namespace ui = engine::ui;

ui::RectTransform* Element(engine::Engine& e, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                           engine::Vector2 size) {
  ui::RectTransform* rt = ui::CreateUiObject(e, "element", parent);
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  return rt;
}

ui::Text* Label(ui::RectTransform* rt, const char* text, int size) {
  auto* t = rt->gameObject()->AddComponent<ui::Text>(text);
  t->SetFontSize(size);
  t->SetColor(engine::Color::White());
  t->SetAlignment(ui::TextAnchor::MiddleCenter);
  return t;
}

// The HUD; answers the label rewritten every frame.
ui::Text* BuildHud(engine::Engine& eng) {
  ui::Canvas* canvas = ui::CreateCanvas(eng, "Canvas");
  engine::Transform* root = &canvas->transform();
  const engine::Vector2 top(0.5f, 1.f), bottom(0.5f, 0.f), mid(0.5f, 0.5f);
  Element(eng, root, top, {0, -120}, {1080, 240})->gameObject()->AddComponent<ui::Image>()->SetColor({0, 0, 0, 0.4f});
  Label(Element(eng, root, top, {-300, -60}, {500, 70}), "Stage 10 - 10", 44);
  Label(Element(eng, root, top, {0, -140}, {600, 110}), "3 / 12", 80);
  for (int i = 0; i < 12; ++i)
    Element(eng, root, top, {-440.f + 80.f * static_cast<float>(i), -220}, {56, 56})
        ->gameObject()
        ->AddComponent<ui::Image>();
  for (int i = 0; i < 5; ++i) {
    ui::RectTransform* b = Element(eng, root, bottom, {-360.f + 180.f * static_cast<float>(i), 110}, {140, 140});
    b->gameObject()->AddComponent<ui::Image>()->SetColor({0.1f, 0.1f, 0.2f, 0.6f});
    Element(eng, &b->transform(), mid, {0, 0}, {90, 90})->gameObject()->AddComponent<ui::Image>();
  }
  ui::RectTransform* slider = Element(eng, root, {1.f, 0.5f}, {-40, 0}, {70, 760});
  slider->gameObject()->AddComponent<ui::Image>();
  Element(eng, &slider->transform(), mid, {0, -200}, {100, 100})->gameObject()->AddComponent<ui::Image>();
  ui::RectTransform* dim = Element(eng, root, mid, {0, 0}, {1080, 1920});
  auto* overlay = dim->gameObject()->AddComponent<ui::Image>();
  overlay->SetColor({0, 0, 0, 0.6f});
  overlay->AddHole(Element(eng, &dim->transform(), mid, {0, -100}, {300, 300})->gameObject()->AddComponent<ui::Hole>());
  Label(Element(eng, &dim->transform(), mid, {0, 500}, {900, 300}),
        "This is a target. Light every target with a laser beam to clear the stage.", 56);
  ui::Text* fps = Label(Element(eng, root, {1, 1}, {-200, -40}, {360, 56}), "FPS : 60.00", 38);
  return fps;
}

void BM_UiCollect(benchmark::State& state) {
  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);
  ui::Text* fps = BuildHud(eng);
  backend.Step(1);
  engine::UiDrawList list;
  char text[32];
  const auto frame = [&](int i) {
    std::snprintf(text, sizeof text, "FPS : %.2f", 55.0 + (i % 1000) * 0.01);
    fps->SetText(text);
    list.Collect(eng);
  };
  for (int i = 0; i < 1000; ++i) frame(i);  // every digit baked
  int i = 0;
  const bench::AllocationWatch watch;
  for (auto _ : state) {
    frame(i++);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  watch.Report(state, "allocs_per_frame");
  state.counters["vertices"] = static_cast<double>(list.vertices().size());
  state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_UiCollect);

// The same HUD drawn by the GL renderer alone (no 3D), at 720 x 1280
// through an offscreen context, with glFinish: the UI pass's GPU cost.
void BM_UiGpuPass720x1280(benchmark::State& state) {
  bench::OffscreenFrame gpu(720, 1280);
  if (!gpu.CreateContext(state)) return;
  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);
  BuildHud(eng);
  if (!gpu.StartRenderer(state)) return;
  backend.Step(1);
  for (int i = 0; i < 10; ++i) gpu.Draw(eng);
  for (auto _ : state) gpu.Draw(eng);
  state.counters["draw_calls"] = gpu.drawCalls();
}
BENCHMARK(BM_UiGpuPass720x1280)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
