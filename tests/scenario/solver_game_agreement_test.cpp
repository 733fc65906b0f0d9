// The solver judges a stage in a world of its own, setting carriers to their
// steps without running frames; the game turns them over many frames under
// real taps. Played tap by tap the two must show the same poses to the last
// bit, the same beams and the same lit targets, or a solution the solver
// finds may not clear in the game. Beams that run along a mirror's face,
// edge-on, meet it exactly at its surface, so an ulp decides there.
//
// The fixtures are two stages where the two once parted: mirrors tilted on
// turning carriers with beams along their faces, one of them with a
// launcher on a turning carrier as well.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/gimmicks/laser.h"
#include "game/stage/stage_io.h"
#include "scenario_fixture.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace scenario {
namespace {

std::shared_ptr<StageData> Fixture(const char* name) {
  return StageLoader::LoadFromFile(std::filesystem::path(GLINTMAZE_TEST_FIXTURES_DIR) / "stage" / "carried" / name);
}

// Every object of a built stage, placed or carried, in hierarchy order:
// the same order in any world that built the same stage.
std::vector<ObjectBase*> ObjectsOf(const StageManager& sm) {
  std::vector<ObjectBase*> out;
  for (const auto& ref : sm.objects()) {
    std::vector<ObjectBase*> below;
    if (ObjectBase* obj = ref.Get()) obj->gameObject()->GetComponentsInChildren(below);
    for (ObjectBase* o : below)
      if (o->Kind() != LASER) out.push_back(o);
  }
  return out;
}

std::string Text(const Vector3& v) {
  std::ostringstream s;
  s.precision(9);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

struct Seen {
  std::vector<engine::Vector3> positions;
  std::vector<engine::Quaternion> rotations;
  std::vector<bool> lit;  // per target, in object order
  std::vector<std::string> beams;  // per launcher: its segments' ends, rounded
};

// Segment ends to a thousandth: the trace's points, not its rounding (a
// tiny negative must not print as "-0.000").
std::string BeamText(const std::vector<std::pair<Vector3, Vector3>>& segments) {
  auto r = [](float v) { return std::round(v * 1000.f) / 1000.f + 0.f; };
  std::string s;
  for (const auto& [from, to] : segments) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "[%.3f %.3f %.3f -> %.3f %.3f %.3f]", r(from.x), r(from.y), r(from.z), r(to.x),
                  r(to.y), r(to.z));
    s += buf;
  }
  return s;
}

void Poses(const std::vector<ObjectBase*>& objects, Seen& out) {
  for (ObjectBase* o : objects) {
    out.positions.push_back(o->transform().localPosition());
    out.rotations.push_back(o->transform().localRotation());
  }
}

// The solver's view of its current state: steady beams by the launchers'
// own trace, a target lit when some beam ends on it.
Seen SolverSees(solver::StageWorld& world, solver::StageSolver& solver) {
  world.engine().MakeCurrent();
  Seen seen;
  std::vector<ObjectBase*> objects;
  world.CollectObjects(objects);
  Poses(objects, seen);
  std::vector<std::vector<LaserLauncher::SteadySegment>> beams;
  solver.TraceBeams(beams);
  for (ObjectBase* o : objects) {
    if (o->Kind() != FOCUS) continue;
    bool lit = false;
    for (const auto& beam : beams)
      for (const auto& seg : beam) lit = lit || seg.hitObject == o;
    seen.lit.push_back(lit);
  }
  for (const auto& beam : beams) {
    std::vector<std::pair<Vector3, Vector3>> segments;
    for (const auto& seg : beam) segments.emplace_back(seg.origin, seg.end);
    seen.beams.push_back(BeamText(segments));
  }
  return seen;
}

// The game's view: its live beam segments as drawn, its targets' own lit
// state.
Seen GameSees(const StageManager& sm) {
  Seen seen;
  const std::vector<ObjectBase*> objects = ObjectsOf(sm);
  Poses(objects, seen);
  for (ObjectBase* o : objects) {
    if (auto* focus = dynamic_cast<Focus*>(o)) seen.lit.push_back(focus->IsHitLaserCount());
    if (auto* launcher = dynamic_cast<LaserLauncher*>(o)) {
      std::vector<std::pair<Vector3, Vector3>> segments;
      for (const auto& ref : launcher->Lasers()) {
        const Laser* seg = ref.Get();
        if (!seg || !seg->gameObject()->activeSelf()) continue;
        const Vector3 from = seg->transform().position();
        segments.emplace_back(from, from + seg->transform().forward() * seg->Length());
      }
      seen.beams.push_back(BeamText(segments));
    }
  }
  return seen;
}

// Where the two views part, one line each; empty when they agree.
std::vector<std::string> Differences(const Seen& s, const Seen& g) {
  std::vector<std::string> out;
  if (s.rotations.size() != g.rotations.size()) return {"the two worlds hold different objects"};
  for (size_t i = 0; i < s.rotations.size(); ++i) {
    const engine::Quaternion& a = s.rotations[i];
    const engine::Quaternion& b = g.rotations[i];
    if (a.w != b.w || a.x != b.x || a.y != b.y || a.z != b.z)
      out.push_back("object " + std::to_string(i) + " is turned differently");
    if (glm::distance(s.positions[i], g.positions[i]) > 1e-5f)
      out.push_back("object " + std::to_string(i) + " stands at " + Text(s.positions[i]) + " for the solver, " +
                    Text(g.positions[i]) + " in the game");
  }
  if (s.lit != g.lit) out.emplace_back("different targets are lit");
  for (size_t i = 0; i < s.beams.size() && i < g.beams.size(); ++i)
    if (s.beams[i] != g.beams[i])
      out.push_back("beam " + std::to_string(i) + ": solver " + s.beams[i] + ", game " + g.beams[i]);
  return out;
}

class SolverGameAgreement : public GameSceneTest {
 protected:
  // Lets the carriers finish and every beam grow to where it ends.
  void Settle() {
    WaitForCarriers();
    w.backend.StepUntil(
        [&] {
          for (ObjectBase* o : ObjectsOf(*Stage()))
            if (auto* launcher = dynamic_cast<LaserLauncher*>(o))
              for (const auto& ref : launcher->Lasers())
                if (const Laser* seg = ref.Get(); seg && seg->gameObject()->activeSelf() && seg->Length() < seg->MaxLength())
                  return false;
          return true;
        },
        120);
    w.Step(2);
  }
  // A player's tap on carrier `index` of the stage manager's list, where it
  // shows on screen.
  void TapCarrier(int index) {
    ObjectBase* carrier = Stage()->gimmicks()[static_cast<size_t>(index)].Get();
    engine::Vector2 p;
    ASSERT_TRUE(solver::FindTapPointOn(*carrier, p)) << "carrier " << index;
    ASSERT_TRUE(TapPixel(p, carrier)) << "carrier " << index << " did not turn";
    Settle();
  }
  void ExpectAgreement(solver::StageWorld& world, solver::StageSolver& solver, const std::vector<int>& state,
                       const std::string& when) {
    world.engine().MakeCurrent();
    solver.SetState(state);
    const Seen s = SolverSees(world, solver);
    w.engine.MakeCurrent();
    for (const std::string& d : Differences(s, GameSees(*Stage()))) ADD_FAILURE() << when << ": " << d;
  }
};

TEST_F(SolverGameAgreement, EveryStateOfTheSolutionLooksTheSameAndTheGameClears) {
  for (const char* name : {"tilted_mirrors_turned.asset", "carried_launcher.asset"}) {
    SCOPED_TRACE(name);
    const auto stage = Fixture(name);
    ASSERT_TRUE(stage);
    solver::StageWorld world;
    ASSERT_TRUE(world.Load(stage));
    solver::StageSolver solver(world);
    ASSERT_TRUE(solver.error().empty()) << solver.error();
    const solver::Solution solution = solver.Solve();
    ASSERT_TRUE(solution.solvable);
    ASSERT_GT(solution.length, 0);

    w.engine.MakeCurrent();
    Open(stage);
    Settle();
    std::vector<int> state(solver.carriers().size(), 0);
    ExpectAgreement(world, solver, state, "as built");
    for (int c : solver::StageSolver::TapOrder(solution)) {
      TapCarrier(solver.carriers()[static_cast<size_t>(c)].index);
      ++state[static_cast<size_t>(c)];
      ExpectAgreement(world, solver, state, "after a tap on carrier " + std::to_string(c));
    }
    w.engine.MakeCurrent();
    EXPECT_TRUE(StepUntilClear(120)) << "the solver's solution did not clear the stage in the game";
  }
}

// A turntable with two tilted mirrors and a slider with one, beside a
// launcher: every kind of carrier, each pose of them made by more than a
// plain yaw.
std::shared_ptr<StageData> EveryCarrier() {
  auto stage = StageBuilder()
                   .Camera(PlayerCameraTypes::FAR, {30.f, 30.f, 0.f})
                   .Launcher({-4.f, 0.f, 0.f}, 90.f)
                   .Table({0.f, 0.f, 0.f}, {{REFLECTOR, PlacementRotateTableContainer::FRONT, 45.f},
                                            {REFLECTOR, PlacementRotateTableContainer::LEFT, 135.f}})
                   .Move({4.f, 0.f, 0.f}, {4.f, 0.f, 4.f}, REFLECTOR, 315.f)
                   .Focus({0.f, 0.f, 6.f})
                   .Build();
  for (const auto& child : stage->rotateTableContainers[0]->childObjectParams) child->childParam->vector1.x = 45.f;
  stage->moveContainers[0]->childParam->vector1.x = 315.f;
  return stage;
}

bool StepBack(ObjectBase* carrier) {
  if (auto* m = dynamic_cast<MoveContainer*>(carrier)) return m->StepBack();
  if (auto* r = dynamic_cast<RotateContainer*>(carrier)) return r->StepBack();
  if (auto* t = dynamic_cast<RotateTableContainer*>(carrier)) return t->StepBack();
  return false;
}

// A carrier tapped round a whole lap, or stepped back and forth, shows the
// pose its step had on the first lap, bit for bit: the solver, which knows
// each carrier by one lap of steps, still describes the stage.
TEST_F(SolverGameAgreement, LapsAndStepsBackComeBackToTheSamePoses) {
  for (const auto& stage : {Fixture("tilted_mirrors_turned.asset"), EveryCarrier()}) {
    ASSERT_TRUE(stage);
    solver::StageWorld world;
    ASSERT_TRUE(world.Load(stage));
    solver::StageSolver solver(world);
    ASSERT_TRUE(solver.error().empty()) << solver.error();

    w.engine.MakeCurrent();
    Open(stage);
    Settle();
    std::vector<int> state(solver.carriers().size(), 0);
    for (size_t c = 0; c < solver.carriers().size(); ++c) {
      const int period = solver.carriers()[c].period;
      ASSERT_GT(period, 1);
      const int index = solver.carriers()[c].index;
      for (int tap = 0; tap < period + 1; ++tap) TapCarrier(index);
      state[c] = 1;
      ExpectAgreement(world, solver, state, "a lap and one tap on carrier " + std::to_string(c));
      w.engine.MakeCurrent();
      for (int back = 0; back < 2; ++back) {
        ASSERT_TRUE(StepBack(Stage()->gimmicks()[static_cast<size_t>(index)].Get()));
        Settle();
      }
      state[c] = period - 1;
      ExpectAgreement(world, solver, state, "two steps back on carrier " + std::to_string(c));
    }
  }
}

}  // namespace
}  // namespace scenario
