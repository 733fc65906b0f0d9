// Whether the game itself clears a stage when a player taps the solver's
// shortest solution. The stage is built in a headless game scene, handed
// over as the stage list hands it, and played by the autoplay's own code:
// its tutorial pages tapped through, every carrier tapped by a real pointer
// press where it shows from the starting camera, each tap waited out, and
// the run counts as a clear once the result panel is up. The solver and the
// design rules judge a stage by setting its carriers' steps directly; this
// is the check that what they judge is what the game plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/stage/stage_data.h"

namespace solver {

class StageWorld;
struct Solution;
class StageSolver;

struct GameClearResult {
  bool cleared = false;
  // Why not, when not: the autoplay's own words ("the stage has no carrier
  // 3", "gave up waiting while playing the stage").
  std::string why;
  int frames = 0;
};

// Plays `taps` on `stage` in `world` (which it loads afresh; whatever the
// world held before is gone, and afterwards it holds the played stage).
// `taps` are indices in the stage manager's carrier list, in play order:
// CarrierTaps gives them for a solution. `level` and `stageIndex` are the
// stage's place, zero-based, for the tutorial and caption it gets.
GameClearResult CheckGameClear(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage,
                               const std::vector<int>& taps, int level = 0, int stageIndex = 0);

// The same with the stage's shortest solution, solved here first; not
// cleared, with the reason, when it has none.
GameClearResult CheckGameClear(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage, int level = 0,
                               int stageIndex = 0);

// The taps of `solution` as indices in the stage manager's carrier list.
std::vector<int> CarrierTaps(const StageSolver& solver, const Solution& solution);

}  // namespace solver
