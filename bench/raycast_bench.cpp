// Cost of one ray cast against a stage-sized world: 64 colliders, boxes and
// spheres, a quarter of them on turned and scaled carriers, cast at from a
// camera-like position the way taps and beam segments are.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace {

using engine::Vector3;

struct RaycastWorld {
  engine::Engine engine;
  std::array<Vector3, 64> targets{};
  static constexpr Vector3 kEye{0.f, 6.f, -18.f};

  RaycastWorld() {
    engine.random().InitState(7);
    auto& rnd = engine.random();
    auto somewhere = [&] { return Vector3(rnd.Range(-6.f, 6.f), rnd.Range(-4.f, 4.f), rnd.Range(-6.f, 6.f)); };
    auto addShape = [&](engine::GameObject* go, int i) {
      if (i % 2 == 0) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({rnd.Range(0.5f, 1.5f), rnd.Range(0.5f, 1.5f), rnd.Range(0.5f, 1.5f)});
      } else {
        go->AddComponent<engine::SphereCollider>()->SetRadius(rnd.Range(0.3f, 0.8f));
      }
    };
    int made = 0;
    // 48 free-standing shapes.
    for (; made < 48; ++made) {
      auto* go = engine.CreateGameObject("shape");
      go->transform().SetLocalPosition(somewhere());
      go->transform().SetLocalEulerAngles({rnd.Range(0.f, 360.f), rnd.Range(0.f, 360.f), 0.f});
      addShape(go, made);
    }
    // 16 on four turned, scaled carriers, two levels below each, as object
    // templates place their colliders.
    for (int c = 0; c < 4; ++c) {
      auto* carrier = engine.CreateGameObject("carrier");
      carrier->transform().SetLocalPosition(somewhere());
      carrier->transform().SetLocalEulerAngles({0.f, 90.f * c + 30.f, 15.f});
      carrier->transform().SetLocalScale({1.f, 1.5f, 1.f});
      for (int k = 0; k < 4; ++k, ++made) {
        auto* object = engine.CreateGameObject("object", &carrier->transform());
        object->transform().SetLocalPosition({2.f * (k - 1.5f), 0.f, 0.f});
        object->transform().SetLocalEulerAngles({0.f, 45.f, 0.f});
        auto* shape = engine.CreateGameObject("shape", &object->transform());
        addShape(shape, made);
      }
    }
    for (auto& t : targets) t = somewhere();
  }
};

void BM_Raycast64Colliders(benchmark::State& state) {
  RaycastWorld world;
  engine::RaycastHit hit;
  std::size_t i = 0;
  int64_t hits = 0;
  const bench::AllocationWatch watch;
  for (auto _ : state) {
    const Vector3& target = world.targets[i++ % world.targets.size()];
    const bool found = engine::Physics::Raycast(RaycastWorld::kEye, target - RaycastWorld::kEye, hit);
    hits += found;
    benchmark::DoNotOptimize(hit);
  }
  watch.Report(state, "allocs_per_call");
  state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Raycast64Colliders);

// A beam segment's cast: limited length, aimed along the grid, most miss.
void BM_Raycast64CollidersLimited(benchmark::State& state) {
  RaycastWorld world;
  engine::RaycastHit hit;
  std::size_t i = 0;
  const bench::AllocationWatch watch;
  for (auto _ : state) {
    const Vector3& origin = world.targets[i++ % world.targets.size()];
    benchmark::DoNotOptimize(engine::Physics::Raycast(origin, {0.f, 0.f, 1.f}, hit, 4.f));
  }
  watch.Report(state, "allocs_per_call");
}
BENCHMARK(BM_Raycast64CollidersLimited);

}  // namespace
