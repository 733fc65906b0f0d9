// Searches the taps that clear a stage. A stage's state is the step each
// of its carriers stands at: a tap (on the carrier or on anything it
// carries) moves one carrier one step, and a carrier comes back to its
// first pose after a whole round of steps (two for a move container with
// two points, four quarter turns for the turning carriers). The steps are
// the carriers' own (JumpToNextStep), taken once per carrier when the
// solver is made; after that a state is set by writing the recorded poses,
// so a search never runs frames. A state is judged by tracing every beam
// to its steady end with the launchers' own trace: the stage is solved
// when every target is hit by some beam, of any colour, with no carrier
// moving.
//
// Taps on different carriers commute and each carrier only steps forward,
// so the fewest taps that reach a state is the sum of its step indices; the
// search visits states breadth-first, by that sum, and the first solved
// state it meets gives a shortest tap sequence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/stage/object_kind.h"

namespace Veltrane {
class Focus;
class ObjectBase;
}  // namespace Veltrane

namespace engine {
class Transform;
}

namespace solver {

class StageWorld;

// One carrier of the stage as the search sees it.
struct CarrierInfo {
  Veltrane::ObjectBase* carrier = nullptr;
  Veltrane::OBJECT_KIND kind = Veltrane::_NONE;
  // The carrier's place in the stage manager's carrier list.
  int index = 0;
  // Distinct poses a round of taps passes through; 1 for a carrier that a
  // tap cannot move (nothing carried, nothing to tap).
  int period = 1;
  // What a player taps to drive the carrier: the (first) object it carries.
  Veltrane::ObjectBase* tapObject = nullptr;
};

struct Solution {
  bool solvedInitially = false;
  bool solvable = false;
  // False when the search stopped at its state limit before it had an
  // answer; then neither "solvable" nor "unsolvable" is known.
  bool searchComplete = true;
  // Taps per carrier (in carrier order) of the shortest solution found.
  std::vector<int> steps;
  int length = 0;
  // How many other states share the shortest length and also clear the
  // stage; filled only when asked for.
  int otherShortestSolutions = 0;
  // The product of the carriers' periods, and how many states were traced.
  uint64_t stateSpace = 1;
  uint64_t statesSearched = 0;
};

class StageSolver {
 public:
  // The search stops after this many states unless told otherwise.
  static constexpr uint64_t kDefaultMaxStates = 4'000'000;
  // A carrier whose steps do not come round within this many taps is not
  // one the search can handle.
  static constexpr int kMaxPeriod = 8;

  // Reads the carriers, launchers and targets of the stage built in
  // `world` and records every carrier's poses; leaves the stage as built.
  explicit StageSolver(StageWorld& world);
  StageSolver(const StageSolver&) = delete;
  StageSolver& operator=(const StageSolver&) = delete;

  // Empty when the stage can be searched, otherwise why not.
  const std::string& error() const { return m_error; }
  const std::vector<CarrierInfo>& carriers() const { return m_carriers; }
  const std::vector<Veltrane::Focus*>& targets() const { return m_targets; }
  const std::vector<Veltrane::LaserLauncher*>& launchers() const { return m_launchers; }

  // Carrier `carrier` at step `step` (taken modulo its period).
  void SetStep(size_t carrier, int step);
  void SetState(const std::vector<int>& steps);
  const std::vector<int>& state() const { return m_state; }
  // Poses part of the way from a carrier's step to its next one (t in
  // [0, 1]), for checks on what a moving carrier sweeps through. The
  // carrier's step stays as it was; SetStep restores a step's pose.
  void SetBetweenSteps(size_t carrier, int step, float t);

  // How many targets the beams light in the current state.
  int LitTargets();
  bool IsSolved() { return !m_targets.empty() && LitTargets() == static_cast<int>(m_targets.size()); }
  // The steady beams of every launcher in the current state, launcher by
  // launcher; for display and for the generator.
  void TraceBeams(std::vector<std::vector<Veltrane::LaserLauncher::SteadySegment>>& out);

  // The shortest taps from the stage as built; the stage is left as built.
  Solution Solve(uint64_t maxStates = kDefaultMaxStates, bool countShortest = false);
  // One carrier index per tap, in an order a player can follow.
  static std::vector<int> TapOrder(const Solution& solution);

  // Every state of the whole state space that is solved, in increasing
  // order of the steps read as digits (carrier 0 first); the stage is left
  // as built. Empty, with `complete` false, when the space holds more than
  // `maxStates` states.
  std::vector<std::vector<int>> SolvedStates(uint64_t maxStates, bool& complete);

 private:
  struct Pose {
    engine::Transform* transform;
    engine::Vector3 localPosition;
    engine::Quaternion localRotation;
  };
  void Capture(Veltrane::ObjectBase* carrier, std::vector<Pose>& out) const;
  static bool SamePoses(const std::vector<Pose>& a, const std::vector<Pose>& b);
  void Apply(const std::vector<Pose>& poses);

  StageWorld& m_world;
  std::string m_error;
  std::vector<CarrierInfo> m_carriers;
  // Per carrier, per step: the local pose of everything below the carrier.
  std::vector<std::vector<std::vector<Pose>>> m_poses;
  std::vector<int> m_state;
  std::vector<Veltrane::LaserLauncher*> m_launchers;
  std::vector<Veltrane::Focus*> m_targets;
  // Reused by every trace.
  std::vector<Veltrane::LaserLauncher::SteadySegment> m_segments;
  std::vector<char> m_lit;
};

}  // namespace solver
