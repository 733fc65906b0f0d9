// Cost of reading hostile input: the strict JSON reader over a record of
// 100,000 fields (its repeated-field check), and the stage check for
// overlapping objects over 5,000 objects, heaped in one place (every pair
// overlaps) or in a grid (each overlaps its neighbours).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/stage/json_document.h"
#include "game/stage/stage_data.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace {

void BM_ParseRecordOfManyFields(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  std::string text = "{";
  for (int i = 0; i < fields; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": 0";
  text += "}";
  for (auto _ : state) {
    Veltrane::json_io::Node root;
    std::string error;
    benchmark::DoNotOptimize(Veltrane::json_io::Parse(text, root, error));
  }
}
BENCHMARK(BM_ParseRecordOfManyFields)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CheckOverlaps(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const bool heap = state.range(1) == 0;
  auto stage = std::make_shared<Veltrane::StageData>();
  stage->saveKey = "benchoverlapsaa";
  for (int i = 0; i < objects; ++i) {
    auto block = std::make_shared<Veltrane::PlacementBlock>();
    // Grid: half a block apart in x, a block and a half in y and z.
    if (!heap) block->position = engine::Vector3(0.5f * (i % 50), 1.5f * ((i / 50) % 10), 1.5f * (i / 500));
    stage->blocks.push_back(block);
  }
  solver::StageWorld world;
  if (!world.Load(stage)) {
    state.SkipWithError("the stage does not build");
    return;
  }
  solver::StageSolver solver(world);
  size_t lines = 0;
  for (auto _ : state) lines = solver::CheckOverlaps(world, solver).size();
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CheckOverlaps)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
