// Cost of drawing a frame: collecting the draw list from a stage-sized
// world, and the whole GPU frame (list, draw, glFinish) at 720x1280
// through an offscreen context. Under Mesa's software rasteriser the second
// is the stand-in for a modest phone GPU; run with LP_NUM_THREADS=2 so
// figures compare between machines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_list.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "offscreen_frame.h"

namespace {

using engine::Color;
using engine::Vector3;

// A heavy stage: 60 gimmicks of two parts each (some glowing), 16 beam
// segments, a scrolling track, the 300-wire lattice with 20 wires lit, two
// spark emitters and a sky. With many bodies (`bodies`), it stands in for a
// busier scene than any stage.
void BuildStage(engine::Engine& eng, int bodies = 120) {
  auto* cam = eng.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 6, -16});
  // LookAt aims from the position held at the time of the call, so the camera has to be moved
  // first.
  cam->transform().LookAt({0, 0, 0});
  cam->AddComponent<engine::Camera>();

  // Each call makes a new material. The description declares the properties with their defaults,
  // and the two SetColor calls then set the same values on the material itself; _Color is left at
  // its declared white.
  const auto lit = [](const Color& base, const Color& emissive) {
    auto m = std::make_shared<engine::Material>(engine::ShaderDescription("Lit")
                                                    .AddColor("_BaseColor", base)
                                                    .AddColor("_Color", Color::White())
                                                    .AddColor("_EmissiveColor", emissive));
    m->SetColor("_BaseColor", base);
    m->SetColor("_EmissiveColor", emissive);
    return m;
  };
  // Two materials are shared by all the bodies, so raising the body count adds objects but no
  // materials.
  const auto body = lit({0.7f, 0.72f, 0.8f, 1}, Color::Black());
  const auto glowing = lit({0.9f, 0.3f, 0.2f, 1}, {0.8f, 0.2f, 0.1f, 1});
  const char* meshes[] = {"cube", "sphere", "cylinder", "torus"};
  // Fills layers of 12 by 5, 60 bodies each, going back in z by 2 per layer. Body 75 has column 3,
  // row 6 % 5 = 1 and layer 1, so it lands at (-2.5, -1, 2).
  for (int i = 0; i < bodies; ++i) {
    auto* go = eng.CreateGameObject("body");
    go->transform().SetPosition(
        {static_cast<float>(i % 12) - 5.5f, static_cast<float>((i / 12) % 5) - 2.f, static_cast<float>(i / 60) * 2.f});
    go->transform().SetLocalScale(Vector3(0.6f));
    // Indices divisible by 10 are even, so the glowing bodies are only ever cubes or cylinders, 12
    // of them among 120.
    go->AddComponent<engine::MeshRenderer>(meshes[i % 4], i % 10 == 0 ? glowing : body);
  }

  auto beam = std::make_shared<engine::Material>(engine::ShaderDescription("Beam")
                                                     .AddColor("_Color", {0.3f, 0.4f, 1, 1})
                                                     .AddColor("_EmissiveColor", Color::White()));
  beam->SetColor("_Color", {0.3f, 0.4f, 1, 1});
  for (int i = 0; i < 16; ++i) {
    auto* line = eng.CreateGameObject("segment")->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetPosition(0, {-8.f + static_cast<float>(i), -2.5f, -1});
    line->SetPosition(1, {-8.f + static_cast<float>(i), 3.f, 6});
    line->SetWidth(0.12f, 0.12f);
    line->SetSharedMaterial(beam);
  }
  auto wire = std::make_shared<engine::Material>(engine::ShaderDescription("Beam")
                                                     .AddColor("_Color", {0.5f, 0.8f, 1, 0.5f})
                                                     .AddColor("_EmissiveColor", Color::Black()));
  // The indices give 100 distinct places, so wires i, i + 100 and i + 200 lie on the same line.
  for (int i = 0; i < 300; ++i) {
    auto* line = eng.CreateGameObject("wire")->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    const float a = static_cast<float>(i % 10) - 5.f, b = static_cast<float>((i / 10) % 10) - 5.f;
    line->SetPosition(0, {a, b, -5});
    line->SetPosition(1, {a, b, 5});
    line->SetWidth(0.03f, 0.03f);
    line->SetSharedMaterial(wire);
    // Multiples of 15 below 300 leave 20 wires active, and no two of those share a place. The
    // other 280 stay in the world as inactive objects.
    line->gameObject()->SetActive(i % 15 == 0);
  }
  auto track = std::make_shared<engine::Material>(engine::ShaderDescription("Track")
                                                      .AddColor("_Color", {0.4f, 0.9f, 1, 0.8f})
                                                      .AddVector("_Tiling", {8, 1, 0, 0})
                                                      .AddVector("_ScrollSpeed", {0.5f, 0, 0, 0})
                                                      .AddFloat("_IsReverse", 0.f));
  auto* rail = eng.CreateGameObject("track")->AddComponent<engine::LineRenderer>();
  rail->SetUseWorldSpace(true);
  rail->SetPosition(0, {-6, -3, 0});
  rail->SetPosition(1, {6, -3, 0});
  rail->SetWidth(0.4f, 0.4f);
  rail->SetSharedMaterial(track);

  for (int i = 0; i < 2; ++i) {
    auto* ps = eng.CreateGameObject("sparks")->AddComponent<engine::ParticleSystem>();
    ps->transform().SetPosition({i ? 3.f : -3.f, 1, 0});
    // At 300 particles a second living 0.6 seconds each, about 180 are alive at once, so the limit
    // of 200 leaves the rate in charge.
    ps->settings().maxParticles = 200;
    ps->settings().rateOverTime = 300.f;
    ps->settings().startLifetime = 0.6f;
    ps->settings().startSpeed = 3.f;
    ps->settings().startSize = 0.25f;
    ps->settings().shape = engine::ParticleSystem::Shape::Sphere;
  }
  eng.Get<engine::RenderSettings>().skybox =
      std::make_shared<engine::Material>(engine::ShaderDescription("Sky").AddColor("_Tint", {0.25f, 0.3f, 0.5f, 1}));
}

void BM_CollectDrawList(benchmark::State& state) {
  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);
  BuildStage(eng);
  engine::RenderList list;
  // Stepping lets the emitters fill and collecting lets the list grow its buffers before counting
  // starts; a single allocation in the measured loop fails the run.
  for (int i = 0; i < 30; ++i) {
    backend.Step();
    list.Collect(eng);
  }
  const bench::AllocationWatch watch;
  // No step is taken here, so every iteration collects the same frozen scene and the time is that
  // of Collect alone.
  for (auto _ : state) {
    list.Collect(eng);
    benchmark::DoNotOptimize(list.meshes().data());
  }
  watch.Report(state, "allocs_per_frame");
}
BENCHMARK(BM_CollectDrawList);

void BM_GpuFrame720x1280(benchmark::State& state) {
  const int bodies = static_cast<int>(state.range(0));
  // Declared before the engine, so it is destroyed after it and the context outlives the scene.
  // CreateContext must also come before BuildStage.
  bench::OffscreenFrame gpu(720, 1280);
  if (!gpu.CreateContext(state)) return;
  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);  // 720 x 1280
  BuildStage(eng, bodies);
  // StartRenderer has already marked the run as skipped when it returns false, so returning is
  // enough.
  if (!gpu.StartRenderer(state)) return;
  // The step is part of the measured frame, so the time covers engine logic as well as collecting,
  // drawing and the wait for the GPU.
  const auto frame = [&] {
    backend.Step();
    gpu.Draw(eng);
  };
  for (int i = 0; i < 30; ++i) frame();
  for (auto _ : state) frame();
  // Read once after the loop and reported as it stands, not averaged over the iterations.
  state.counters["draw_calls"] = gpu.drawCalls();
  state.SetLabel(gpu.rendererName());
}
// The argument is the body count: 120 fills two layers, 400 fills six and puts 40 in a seventh.
BENCHMARK(BM_GpuFrame720x1280)->Arg(120)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
