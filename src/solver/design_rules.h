// Rules of good stage design, measured on the built stage with the game's
// own beam trace: every state of the stage's carriers is traced once, and
// the rules read that table. The player model behind two of them is the
// beam follower: a player who looks at the beams and taps, at random, any
// carrier whose step lights one more target or bends a beam once more;
// when no tap does either, any carrier at random.
//
// Per stage (MeasureDesign):
// - no wrong turn: the beam follower clears the stage without ever making
//   a tap that lights nothing more and bends nothing more. Allowed only in
//   each level's first two stages.
// - coupled beams: with two or more beams (past a level's first two
//   stages), some carrier changes the path of two beams on the way to the
//   clear.
// - every carrier needed: every shortest solution taps every carrier but
//   the declared decoy (at most one, from level 5 on, and a real one: some
//   shortest solution leaves it and it changes some beam).
// - every target changeable: no target is lit, or dark, in every state.
// - the level's idea used: a stage that shows the idea its level teaches
//   uses it in every shortest solution; a level's first stage shows it.
// Across the table (CheckTableDesign):
// - no stage contains an earlier stage's layout, turned a quarter, half or
//   three quarters round, mirrored or shifted;
// - no two stages of a level share a solution shape (how many taps each
//   kind of carrier takes);
// - the difficulty figure (the beam follower's expected taps) rises within
//   each level from its first stage to its last with at most one dip, and
//   the level medians rise from level to level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Veltrane {
struct StageData;
}

namespace solver {

class StageSolver;
class StageWorld;
struct StageReport;

// One object of a layout on the half-unit grid: what it is and what it
// rides on, where it is, which way it faces and where its carrier takes it
// (the other end of a track, the centre of a turntable).
struct LayoutAtom {
  int sig = 0;
  glm::ivec3 pos{0};
  glm::ivec3 facing{0};
  glm::ivec3 reach{0};
  bool operator<(const LayoutAtom& o) const;
  bool operator==(const LayoutAtom& o) const;
};

// Does `big` hold every object of `small` after one of the eight turns and
// mirrorings of the floor and a shift?
bool ContainsLayout(const std::vector<LayoutAtom>& big, const std::vector<LayoutAtom>& small);

// What the design rules measured on one stage.
struct DesignMeasure {
  bool measured = false;
  uint64_t states = 0;
  int par = -1;
  int beams = 0;
  // The beam follower's expected taps to the clear.
  double difficulty = 0.0;
  bool noWrongTurn = false;
  // The shapes of the shortest solutions, e.g. "slide 1 + turn 2 + turn 3".
  std::vector<std::string> shapes;
  std::vector<LayoutAtom> atoms;
};

// The idea each level teaches, in a few words; empty past the last level.
const char* LevelIdea(int level);

// The rules of one stage, as verify checks it: fills `out` and appends one
// message per broken rule, naming the carrier or target at fault. `level`
// and `stageIndex` are zero-based.
void MeasureDesign(StageWorld& world, StageSolver& solver, const Veltrane::StageData& stage, int level,
                   int stageIndex, DesignMeasure& out, std::vector<std::string>& failures);

// The layout atoms of the stage built in `world`, as it stands.
std::vector<LayoutAtom> LayoutAtoms(StageWorld& world, StageSolver& solver);

// The rules across stages, on reports in table order: appends failures to
// the stages at fault and to `tableFailures` for a level's median.
void CheckTableDesign(std::vector<StageReport>& stages, std::vector<std::string>& tableFailures);

// The rising-curve rule on one level's figures, first stage first: the
// index of the stage where it breaks, or -1.
int CurveBreak(const std::vector<double>& figures);

}  // namespace solver
