// Cost of one engine frame with 200 behaviours that each do a little work
// every Update, as a stage's gimmicks, beams and effects do.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/engine.h"

namespace {

class Spinner : public engine::Behaviour {
  ENGINE_COMPONENT(Spinner)
 public:
  float speed = 90.f;

 protected:
  void Update() override {
    transform().Rotate(engine::Vector3(0.f, speed * engine::Time::deltaTime(), 0.f));
    m_travel += speed * engine::Time::deltaTime();
  }
  void LateUpdate() override { benchmark::DoNotOptimize(transform().forward()); }

 private:
  float m_travel = 0.f;
};

void BM_EngineFrame200Behaviours(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 200; ++i) {
    // Half of them on children, so world-space reads walk a parent.
    engine::Transform* parent = i % 2 ? &engine.CreateGameObject("holder")->transform() : nullptr;
    auto* spinner = engine.CreateGameObject("spinner", parent)->AddComponent<Spinner>();
    spinner->speed = 30.f + static_cast<float>(i);
  }
  engine.Step(1.f / 60.f);  // first frame: every Start runs
  const bench::AllocationWatch watch;
  for (auto _ : state) engine.Step(1.f / 60.f);
  watch.Report(state, "allocs_per_frame");
}
BENCHMARK(BM_EngineFrame200Behaviours);

}  // namespace
