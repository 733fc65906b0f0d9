// The search on small stages: what it answers, and that its steps and its
// steady trace are the game's own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/play/game_manager.h"
#include "game/play/stage_manager.h"
#include "solver_fixture.h"

namespace solver_test {
namespace {

using solver::Solution;
using solver::StageSolver;
using solver::StageWorld;

struct Case {
  const char* name;
  std::shared_ptr<StageData> stage;
  bool solvedInitially;
  bool solvable;
  std::vector<int> steps;  // taps per carrier of the shortest solution
  uint64_t stateSpace;
};

TEST(StageSolver, FindsTheShortestTapsOnSmallStages) {
  const Vector3 origin(0.f);
  const std::vector<Case> cases = {
      {"one quarter turn lights the target", BeamAlongX().Rotate(origin, REFLECTOR, Yaw(225)).Focus({0, 0, 4}).Build(),
       false, true, {1}, 4},
      {"already solved as placed", BeamAlongX().Rotate(origin, REFLECTOR, Yaw(315)).Focus({0, 0, 4}).Build(), true,
       true, {0}, 4},
      // Turning only goes forward: the turn just short of the solved yaw
      // is three taps away, not one back.
      {"three taps, never one back", BeamAlongX().Rotate(origin, REFLECTOR, Yaw(45)).Focus({0, 0, 4}).Build(), false,
       true, {3}, 4},
      {"no yaw sends the beam upwards", BeamAlongX().Rotate(origin, REFLECTOR, Yaw(225)).Focus({0, 4, 0}).Build(),
       false, false, {}, 4},
      {"no carrier and no light", BeamAlongX().Mirror(origin, Yaw(45)).Focus({0, 0, 4}).Build(), false, false, {}, 1},
      {"a block slides out of the beam", BeamAlongX().Move(origin, {0, 0, -2}, BLOCK).Focus({4, 0, 0}).Build(), false,
       true, {1}, 2},
      {"a mirror slides into the beam",
       BeamAlongX().Move({0, 0, -2}, origin, REFLECTOR, Yaw(315)).Focus({0, 0, 4}).Build(), false, true, {1}, 2},
      // The mirror starts on the table's right side and one quarter turn
      // carries it to the back, where the beam meets it; its own yaw turns
      // with the table.
      {"a turntable carries the mirror into the beam",
       BeamAlongX().Table({0, 0, 2}, {{REFLECTOR, Side::RIGHT, Yaw(225)}}).Focus({0, 0, 6}).Build(), false, true, {1},
       4},
      // Two ways to the one target: three taps on the first mirror, or
      // one on the second, which a second launcher fires at.
      {"the cheaper of two ways",
       BeamAlongX()
           .Rotate(origin, REFLECTOR, Yaw(45))
           .Focus({0, 0, 4})
           .Launcher({4, 0, 8}, 270.f)
           .Rotate({0, 0, 8}, REFLECTOR, Yaw(45))
           .Build(),
       false, true, {0, 1}, 16},
      // Every target needs a beam: lighting one of two is not enough.
      {"two targets, one beam", BeamAlongX().Rotate(origin, REFLECTOR, Yaw(225)).Focus({0, 0, 4}).Focus({0, 0, -4}).Build(),
       false, false, {}, 4},
      {"two colours, two mirrors",
       BeamAlongX()
           .Rotate(origin, REFLECTOR, Yaw(135))
           .Focus({0, 0, 4})
           .Launcher({-4, 0, 8}, 90.f, LaserTypes::GREEN)
           .Rotate({0, 0, 8}, REFLECTOR, Yaw(135))
           .Focus({0, 0, 12})
           .Build(),
       false, true, {2, 2}, 16},
  };
  StageWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(world.Load(c.stage)) << (world.problems().empty() ? "" : world.problems()[0]);
    EXPECT_TRUE(world.problems().empty()) << world.problems()[0];
    StageSolver solver(world);
    ASSERT_EQ(solver.error(), "");
    const Solution s = solver.Solve();
    EXPECT_EQ(s.solvedInitially, c.solvedInitially);
    EXPECT_EQ(s.solvable, c.solvable);
    EXPECT_TRUE(s.searchComplete);
    EXPECT_EQ(s.stateSpace, c.stateSpace);
    if (c.solvable) {
      EXPECT_EQ(s.steps, c.steps);
      int taps = 0;
      for (int t : c.steps) taps += t;
      EXPECT_EQ(s.length, taps);
      EXPECT_EQ(static_cast<int>(StageSolver::TapOrder(s).size()), taps);
    } else {
      EXPECT_EQ(s.statesSearched, c.stateSpace) << "an unsolvable stage is searched through";
    }
    // The search leaves the stage as built.
    EXPECT_EQ(solver.state(), std::vector<int>(solver.carriers().size(), 0));
    EXPECT_EQ(solver.IsSolved(), c.solvedInitially);
  }
}

// Plays one tap the way the game does: the player's input calls OnTapEnter
// on the tapped object, which hands it to its carrier; then frames run
// until the carrier has stopped and told its children so.
void PlayTap(StageWorld& world, ObjectBase* tapped) {
  tapped->OnTapEnter();
  const StageManager* sm = world.stageManager();
  world.backend().StepUntil([&] { return !sm->IsDrivingGimmick(); }, 600);
  world.backend().Step(2);
}

void ExpectSamePlace(const engine::Transform& a, const engine::Transform& b, const std::string& what) {
  EXPECT_LT(glm::distance(a.position(), b.position()), 1e-3f) << what;
  EXPECT_GT(std::abs(glm::dot(a.rotation(), b.rotation())), 1.f - 1e-5f) << what;
}

// The solver's jump to the next step ends where the game's own tap and
// motion end, for each kind of carrier and over a whole round of taps.
TEST(StageSolver, StepsEndWhereTheGamesTapsEnd) {
  engine::LogCapture quiet;
  const auto stage = Stage()
                         .Launcher({-6, 0, 0}, 90.f)
                         .Move({0, 0, -4}, {0, 2, -4}, REFLECTOR, {45, 90, 0})
                         .Rotate({-2, 0, 2}, REFLECTOR, {315, 30, 0})
                         .Rotate({-4, 0, 4}, LASER_LAUNCHER, Yaw(90), LaserTypes::BLUE)
                         .Table({4, 0, 2},
                                {{REFLECTOR, Side::FRONT, Yaw(45)},
                                 {FOCUS, Side::LEFT, Yaw(0)},
                                 {BLOCK, Side::TOP, Yaw(10)},
                                 {LASER_LAUNCHER, Side::RIGHT, {0, 180, 0}}})
                         .Build();
  StageWorld played, jumped;
  ASSERT_TRUE(played.Load(stage));
  ASSERT_TRUE(jumped.Load(stage));
  StageSolver playedCarriers(played);
  StageSolver solver(jumped);
  ASSERT_EQ(solver.carriers().size(), 4u);
  const std::vector<int> periods = {2, 4, 4, 4};
  for (size_t c = 0; c < solver.carriers().size(); ++c) {
    EXPECT_EQ(solver.carriers()[c].period, periods[c]) << c;
    std::vector<ObjectBase*> after, expected;
    jumped.CollectObjects(after);
    played.CollectObjects(expected);
    ASSERT_EQ(after.size(), expected.size());
    for (int tap = 1; tap <= periods[c] + 1; ++tap) {
      played.engine().MakeCurrent();
      PlayTap(played, playedCarriers.carriers()[c].tapObject);
      solver.SetStep(c, tap);
      for (size_t i = 0; i < after.size(); ++i)
        ExpectSamePlace(after[i]->transform(), expected[i]->transform(),
                        "carrier " + std::to_string(c) + ", tap " + std::to_string(tap) + ", object " +
                            std::to_string(i));
    }
  }
}

// Runs the real game's frames until the beams have grown and the targets
// have seen them.
void RunUntilSteady(StageWorld& world) { world.backend().Step(90); }

// In every state of a small stage the steady trace finds the targets the
// frame-by-frame trace lights, along the same segments.
TEST(StageSolver, SteadyTraceAgreesWithTheFrameByFrameTrace) {
  // The headless scene has no target icons; their warnings are not ours.
  engine::LogCapture quiet;
  const auto stage = Stage()
                         .Launcher({-6, 0, 0}, 90.f)
                         .Glass({-4, 0, 0})
                         .Rotate({-2, 0, 0}, REFLECTOR, Yaw(225))
                         .Move({0, 0, 0}, {0, 0, 2}, BLOCK)
                         .Focus({4, 0, 0})
                         .Mirror({-2, 0, -4}, Yaw(45))
                         .Focus({2, 0, -4})
                         .Table({-2, 0, 6}, {{REFLECTOR, Side::BACK, Yaw(135)}, {FOCUS, Side::LEFT, Yaw(0)}})
                         .Launcher({6, 0, 4}, 270.f, LaserTypes::YELLOW)
                         .Build();
  StageWorld played, traced;
  ASSERT_TRUE(played.Load(stage));
  ASSERT_TRUE(traced.Load(stage));
  StageSolver playedCarriers(played);
  StageSolver solver(traced);
  ASSERT_EQ(solver.carriers().size(), 3u);
  std::vector<std::vector<LaserLauncher::SteadySegment>> beams;
  int litStates = 0;
  std::vector<int> state(3, 0);
  // Every state once: the move container's step is the fastest digit.
  for (int n = 0; n < 2 * 4 * 4; ++n) {
    const std::vector<int> want = {n % 2, (n / 2) % 4, n / 8};
    played.engine().MakeCurrent();
    for (size_t c = 0; c < 3; ++c)
      while (state[c] != want[c]) {
        PlayTap(played, playedCarriers.carriers()[c].tapObject);
        state[c] = (state[c] + 1) % solver.carriers()[c].period;
      }
    RunUntilSteady(played);
    solver.SetState(want);
    const int lit = solver.LitTargets();
    SCOPED_TRACE(testing::Message() << "state " << want[0] << want[1] << want[2]);

    int playedLit = 0;
    for (Focus* f : playedCarriers.targets()) playedLit += f->IsHitLaserCount() ? 1 : 0;
    EXPECT_EQ(lit, playedLit);
    EXPECT_EQ(solver.IsSolved(), played.engine().FindObjectOfType<GameManager>()->IsCompleted());
    litStates += lit > 0 ? 1 : 0;

    solver.TraceBeams(beams);
    for (size_t l = 0; l < beams.size(); ++l) {
      const auto& segments = playedCarriers.launchers()[l]->Lasers();
      size_t active = 0;
      for (const auto& ref : segments) active += ref->gameObject()->activeSelf() ? 1 : 0;
      ASSERT_EQ(active, beams[l].size()) << "launcher " << l;
      for (size_t i = 0; i < active; ++i) {
        const Laser& seg = *segments[i];
        EXPECT_LT(glm::distance(seg.transform().position(), beams[l][i].origin), 1e-3f);
        EXPECT_NEAR(seg.Length(), glm::distance(beams[l][i].origin, beams[l][i].end), 1e-3f);
      }
    }
  }
  // The stage is a real test of the trace: some states light targets.
  EXPECT_GT(litStates, 4);
}

}  // namespace
}  // namespace solver_test
