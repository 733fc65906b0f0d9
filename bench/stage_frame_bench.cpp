// One game-logic frame of a real stage: the game scene on the headless
// backend (no GPU), the stage handed over as the stage list does, its
// tutorial tapped away, then every carrier tapped in turn, one tap as soon
// as the last drive has ended, so beams keep re-tracing their chains while
// carriers drive. Reports the time of a frame and the heap allocations made
// in it, after a warm-up of a few rounds of taps.
//
// The stages: the lightest, the median and the heaviest, ranked by launchers
// x beam segments x carriers as the stage is built.
// Saves go to a folder of the benchmark's own.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "engine/core/engine.h"
#include "engine/platform/persistent_data.h"
#include "engine/render/camera.h"
#include "game/gimmicks/laser.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/stage_manager.h"
#include "game/scene/game_scene.h"
#include "game/stage/stage_data.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace {

using Veltrane::ObjectBase;

// The save folder of every world of this process, removed at exit.
class ScratchSaves {
 public:
  ScratchSaves() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "glintmaze-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) {
      m_path = tmpl;
      engine::PersistentData::SetDirectory(m_path);
    }
  }
  ~ScratchSaves() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScratchSaves(const ScratchSaves&) = delete;
  ScratchSaves& operator=(const ScratchSaves&) = delete;

 private:
  std::string m_path;
};

void UseScratchSaves() { static ScratchSaves saves; }

// A stage in play in `world`, driven by taps on its carriers in turn.
class StagePlay {
 public:
  explicit StagePlay(solver::StageWorld& world) : m_world(world) {}

  // Frames the fade-in and the beams' first growth take, at most.
  static constexpr int kSettleFrames = 240;

  // Builds the stage (its first frame).
  bool Load(int level, int stage) {
    const auto& table = content::GameAssets::Of(m_world.engine()).stageTable();
    return table && table->ExistStageData(level, stage) &&
           m_world.Load(table->GetStageDataByIndex(level, stage), level, stage);
  }

  // Builds the stage and plays it up to the player's first tap; plans the taps.
  bool Open(int level, int stage) {
    if (!Load(level, stage)) return false;
    // The fade-in, then the tutorial, if the stage has one, tapped away.
    for (int i = 0; i < kSettleFrames && !Playing(); ++i) {
      if (const engine::GameObject* tutorial = m_world.engine().Find("TutorialManager");
          tutorial && tutorial->activeSelf() && i % 30 == 29) {
        const auto& screen = m_world.engine().screen();
        m_world.backend().Tap(0.5f * static_cast<float>(screen.width), 0.97f * static_cast<float>(screen.height));
      } else {
        m_world.backend().Step();
      }
    }
    if (!Playing()) return false;
    PlanTaps();
    return true;
  }

  bool Playing() {
    const auto* gm = m_world.engine().FindObjectOfType<Veltrane::GameManager>();
    return gm && gm->IsPlay();
  }

  // The taps of one round: each carrier tapped once round all its poses,
  // which brings it back to where it started, so the stage never leaves
  // its first state by more than one carrier. A carrier one of whose poses
  // clears the stage is left alone: the frames must stay frames of play.
  // Also weighs the stage.
  void PlanTaps() {
    solver::StageSolver solver(m_world);
    m_plan.clear();
    m_tapObjects.clear();
    m_load = {};
    const auto& carriers = solver.carriers();
    std::vector<int> state(carriers.size(), 0);
    for (size_t c = 0; c < carriers.size(); ++c) {
      m_tapObjects.push_back(carriers[c].tapObject);
      if (carriers[c].period < 2 || !carriers[c].tapObject) continue;
      ++m_load.carriers;
      bool clears = false;
      for (int step = 1; step < carriers[c].period && !clears; ++step) {
        state[c] = step;
        solver.SetState(state);
        clears = solver.IsSolved();
      }
      state[c] = 0;
      solver.SetState(state);
      if (!clears) m_plan.insert(m_plan.end(), static_cast<size_t>(carriers[c].period), c);
    }
    std::vector<std::vector<Veltrane::LaserLauncher::SteadySegment>> beams;
    solver.TraceBeams(beams);
    m_load.launchers = static_cast<int>(solver.launchers().size());
    for (const auto& beam : beams) m_load.segments += static_cast<int>(beam.size());
  }

  // One frame; before it, a press on the next carrier of the plan when
  // none drives, or the release of last frame's press.
  void Frame() {
    if (m_pressed) {
      m_world.backend().Release();
      m_pressed = false;
    } else if (Veltrane::StageManager* sm = m_world.stageManager(); sm && !sm->IsDrivingGimmick() && !m_plan.empty()) {
      const ObjectBase* target = m_tapObjects[m_plan[m_next++ % m_plan.size()]];
      engine::Vector2 p;
      if (target && ScreenPoint(target->transform().position(), p)) {
        m_world.backend().Press(p.x, p.y);
        m_pressed = true;
        ++m_taps;
      }
    }
    m_world.backend().Step();
    if (Veltrane::StageManager* sm = m_world.stageManager(); sm && sm->IsDrivingGimmick()) ++m_drivingFrames;
  }

  // What the weight of a stage is made of: launchers, the segments of
  // their beams as the stage starts, and carriers that a tap moves.
  struct Weight {
    int launchers = 0, segments = 0, carriers = 0;
    double weight() const { return static_cast<double>(launchers) * segments * carriers; }
  };
  const Weight& load() const { return m_load; }
  // Taps in one round of the plan.
  size_t roundTaps() const { return m_plan.size(); }

  int taps() const { return m_taps; }
  long drivingFrames() const { return m_drivingFrames; }
  bool cleared() {
    const auto* gm = m_world.engine().FindObjectOfType<Veltrane::GameManager>();
    return gm && gm->IsCompleted();
  }

 private:
  static bool ScreenPoint(const engine::Vector3& world, engine::Vector2& out) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    const engine::Vector3 s = camera->WorldToScreenPoint(world);
    out = {s.x, s.y};
    return s.z > camera->nearClipPlane();
  }

  solver::StageWorld& m_world;
  std::vector<size_t> m_plan;  // carrier indices, tap by tap
  std::vector<const ObjectBase*> m_tapObjects;
  Weight m_load;
  size_t m_next = 0;
  bool m_pressed = false;
  int m_taps = 0;
  long m_drivingFrames = 0;
};

struct Pick {
  int level = 0, stage = 0;
  StagePlay::Weight load;
};

// The lightest stage, the median and the heaviest of those the taps can
// drive, found once per process.
const std::vector<Pick>& Picks() {
  static const std::vector<Pick> picks = [] {
    UseScratchSaves();
    std::vector<Pick> all;
    solver::StageWorld probe;
    const auto& table = content::GameAssets::Of(probe.engine()).stageTable();
    for (int level = 0; table && level < static_cast<int>(table->level.size()); ++level)
      for (int stage = 0; stage < static_cast<int>(table->level[static_cast<size_t>(level)].stageData.size()); ++stage) {
        StagePlay play(probe);
        if (!play.Load(level, stage)) continue;
        play.PlanTaps();
        // Only stages the taps can drive without clearing them.
        if (play.roundTaps() > 0) all.push_back({level, stage, play.load()});
      }
    std::vector<Pick> out;
    if (all.empty()) return out;
    // By weight, lightest first; the middle one is the median.
    std::stable_sort(all.begin(), all.end(),
                     [](const Pick& a, const Pick& b) { return a.load.weight() < b.load.weight(); });
    out = {all.front(), all[all.size() / 2], all.back()};
    return out;
  }();
  return picks;
}

void BM_StageFrame(benchmark::State& state) {
  UseScratchSaves();
  const auto& picks = Picks();
  const auto which = static_cast<size_t>(state.range(0));
  if (which >= picks.size()) {
    state.SkipWithError("the stage table has no stages");
    return;
  }
  const Pick& pick = picks[which];
  solver::StageWorld world;
  StagePlay play(world);
  if (!play.Open(pick.level, pick.stage)) {
    state.SkipWithError("the stage does not reach play");
    return;
  }
  // Warm-up: two rounds of taps, so every buffer has seen its largest frame.
  for (int i = 0; i < StagePlay::kSettleFrames || play.taps() < static_cast<int>(2 * play.roundTaps()); ++i) play.Frame();
  const long drivingBefore = play.drivingFrames();
  const int tapsBefore = play.taps();
  const auto start = std::chrono::steady_clock::now();
  const bench::AllocationWatch watch;
  for (auto _ : state) play.Frame();
  watch.Report(state, "allocs_per_frame");
  state.counters["us_per_frame"] = benchmark::Counter(
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count(),
      benchmark::Counter::kAvgIterations);
  if (play.cleared()) state.SkipWithError("the taps cleared the stage; its frames stopped being play");
  state.counters["driving_share"] = benchmark::Counter(static_cast<double>(play.drivingFrames() - drivingBefore),
                                                       benchmark::Counter::kAvgIterations);
  state.counters["taps"] = play.taps() - tapsBefore;
  state.counters["launchers"] = pick.load.launchers;
  state.counters["segments"] = pick.load.segments;
  state.counters["carriers"] = pick.load.carriers;
  const char* role[] = {"lightest", "median", "heaviest"};
  state.SetLabel(std::string(role[which]) + " " + std::to_string(pick.level + 1) + "-" + std::to_string(pick.stage + 1));
}
BENCHMARK(BM_StageFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
