// Cost of drawing a frame: collecting the draw list from a stage-sized
// world, and the whole GPU frame (list, draw, glFinish) at 720x1280
// through an offscreen context. Under Mesa's software rasteriser the second
// is the stand-in for a modest phone GPU; run with LP_NUM_THREADS=2 so
// figures compare between machines.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "backends/headless/headless_backend.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/offscreen_gl.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_list.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"

namespace {

using engine::Color;
using engine::Vector3;

// A busy stage: 400 lit bodies on a grid (some glowing), 16 beam segments,
// a scrolling track, two spark emitters and a sky.
void BuildStage(engine::Engine& eng) {
  auto* cam = eng.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 6, -16});
  cam->transform().LookAt({0, 0, 0});
  cam->AddComponent<engine::Camera>();

  const auto lit = [](const Color& base, const Color& emissive) {
    auto m = std::make_shared<engine::Material>(engine::ShaderDescription("Lit")
                                                    .AddColor("_BaseColor", base)
                                                    .AddColor("_Color", Color::White())
                                                    .AddColor("_EmissiveColor", emissive));
    m->SetColor("_BaseColor", base);
    m->SetColor("_EmissiveColor", emissive);
    return m;
  };
  const auto body = lit({0.7f, 0.72f, 0.8f, 1}, Color::Black());
  const auto glowing = lit({0.9f, 0.3f, 0.2f, 1}, {0.8f, 0.2f, 0.1f, 1});
  const char* meshes[] = {"cube", "sphere", "cylinder", "torus"};
  const int nb = getenv("NB") ? atoi(getenv("NB")) : 400;
  for (int i = 0; i < nb; ++i) {
    auto* go = eng.CreateGameObject("body");
    go->transform().SetPosition({static_cast<float>(i % 20) - 9.5f, static_cast<float>((i / 20) % 5) - 2.f,
                                 static_cast<float>(i / 100) * 2.f});
    go->transform().SetLocalScale(Vector3(0.6f));
    go->AddComponent<engine::MeshRenderer>(meshes[getenv("CUBES") ? 0 : i % 4], (i % 10 == 0 && !getenv("NOGLOW")) ? glowing : body);
  }

  auto beam = std::make_shared<engine::Material>(
      engine::ShaderDescription("Beam").AddColor("_Color", {0.3f, 0.4f, 1, 1}).AddColor("_EmissiveColor", Color::White()));
  beam->SetColor("_Color", {0.3f, 0.4f, 1, 1});
  const int nl = getenv("NL") ? atoi(getenv("NL")) : 16;
  for (int i = 0; i < nl; ++i) {
    auto* line = eng.CreateGameObject("segment")->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetPosition(0, {-8.f + static_cast<float>(i), -2.5f, -1});
    line->SetPosition(1, {-8.f + static_cast<float>(i), 3.f, 6});
    line->SetWidth(0.12f, 0.12f);
    line->SetSharedMaterial(beam);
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

  const int np = getenv("NP") ? atoi(getenv("NP")) : 2;
  for (int i = 0; i < np; ++i) {
    auto* ps = eng.CreateGameObject("sparks")->AddComponent<engine::ParticleSystem>();
    ps->transform().SetPosition({i ? 3.f : -3.f, 1, 0});
    ps->settings().maxParticles = 200;
    ps->settings().rateOverTime = 300.f;
    ps->settings().startLifetime = 0.6f;
    ps->settings().startSpeed = 3.f;
    ps->settings().startSize = 0.25f;
    ps->settings().shape = engine::ParticleSystem::Shape::Sphere;
  }
  if (!getenv("NOSKY")) eng.Get<engine::RenderSettings>().skybox = std::make_shared<engine::Material>(
      engine::ShaderDescription("Sky").AddColor("_Tint", {0.25f, 0.3f, 0.5f, 1}));
}

void BM_CollectDrawList(benchmark::State& state) {
  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);
  BuildStage(eng);
  engine::RenderList list;
  for (int i = 0; i < 30; ++i) {
    backend.Step();
    list.Collect(eng);
  }
  const bench::AllocationWatch watch;
  for (auto _ : state) {
    list.Collect(eng);
    benchmark::DoNotOptimize(list.meshes().data());
  }
  watch.Report(state, "allocs_per_frame");
}
BENCHMARK(BM_CollectDrawList);

void BM_GpuFrame720x1280(benchmark::State& state) {
  engine::gl::OffscreenContext context;
  std::string why;
  if (!context.Create(why)) {
    state.SkipWithError(("no offscreen OpenGL context: " + why).c_str());
    return;
  }
  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);  // 720 x 1280
  BuildStage(eng);
  engine::gl::GlRenderer renderer;
  engine::gl::RenderTarget target;
  if (!renderer.Init() || !target.Resize(720, 1280)) {
    state.SkipWithError("the renderer cannot start");
    return;
  }
  engine::RenderList list;
  const auto frame = [&] {
    backend.Step();
    list.Collect(eng);
    renderer.Render(list, eng.Get<engine::MeshLibrary>(), eng.Get<engine::TextureLibrary>(), target.framebuffer(), 720,
                    1280);
    glFinish();
  };
  for (int i = 0; i < 30; ++i) frame();
  for (auto _ : state) frame();
  state.counters["draw_calls"] = renderer.drawCalls();
  state.SetLabel(context.renderer());
  target.Release();
  renderer.Shutdown();
}
BENCHMARK(BM_GpuFrame720x1280)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
