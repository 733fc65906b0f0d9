#include "solver/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <vector>

#include "game/stage/stage_io.h"
#include "solver/stage_checks.h"
#include "solver/start_camera.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"
#include "solver/verify.h"

namespace solver {

namespace {

using Veltrane::StageData;

// ---------------------------------------------------------------- recipes

struct Recipe {
  const char* idea = "";
  int beams = 1;
  // Mirrors that turn each beam on its way to its target.
  int minTurns = 1;
  int maxTurns = 1;
  // Of all the turning mirrors: how many ride a rotate container, a move
  // container (slid into place) or a turntable; the rest are fixed.
  int rotated = 0;
  int moved = 0;
  int tabled = 0;
  // Taps each rotate container or turntable is away from its solved pose.
  int minTaps = 1;
  int maxTaps = 3;
  // Blocks on move containers that stand in a beam until slid away.
  int blockers = 0;
  // Through-blocks standing in the beams.
  int throughs = 0;
  // Mirrors on rotate containers next to the beams that no solution needs,
  // and plain blocks next to them.
  int decoys = 0;
  int blocks = 0;
  // Legs of the beams that run up or down (each needs two tilted mirrors).
  int tilted = 0;
  // Targets slid or turned into their beam, launchers turned or slid to
  // aim.
  int movedTargets = 0;
  int tabledTargets = 0;
  int rotatedLaunchers = 0;
  int movedLaunchers = 0;
  int tabledLaunchers = 0;
  // Accepted length of the shortest solution.
  int minLength = 1;
  int maxLength = 3;
  // Cells (of two units) from the origin the stage may use.
  int radius = 3;
  int verticalRadius = 0;
  // Objects on both sides of the origin along every axis used.
  bool spread = false;
};

// Ten recipes per level, in play order. Level 1 teaches one idea per stage;
// each later level brings one new mechanic and mixes it with the earlier
// ones; the last one asks for long sequences all around the origin.
const std::vector<std::vector<Recipe>>& Recipes() {
  static const std::vector<std::vector<Recipe>> recipes = {
      // 1: turning mirrors.
      {
          {.idea = "tap a mirror to turn it", .rotated = 1, .minTaps = 1, .maxTaps = 1, .minLength = 1, .maxLength = 1},
          {.idea = "a mirror that needs two turns", .rotated = 1, .minTaps = 2, .maxTaps = 2, .minLength = 2, .maxLength = 2},
          {.idea = "two mirrors, one beam", .minTurns = 2, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 1, .minLength = 2, .maxLength = 2},
          {.idea = "fixed mirrors do not turn", .minTurns = 2, .maxTurns = 3, .rotated = 1, .minTaps = 2, .maxTaps = 3, .minLength = 2, .maxLength = 3},
          {.idea = "blocks stop beams", .minTurns = 2, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 2, .blocks = 3, .minLength = 1, .maxLength = 2},
          {.idea = "three quarter turns", .rotated = 1, .minTaps = 3, .maxTaps = 3, .minLength = 3, .maxLength = 3},
          {.idea = "a mirror you need not touch", .minTurns = 1, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 2, .decoys = 1, .minLength = 1, .maxLength = 2},
          {.idea = "a longer way round", .minTurns = 3, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 2, .minLength = 2, .maxLength = 3},
          {.idea = "two turning mirrors and a decoy", .minTurns = 2, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 2, .decoys = 1, .minLength = 3, .maxLength = 3},
          {.idea = "three turning mirrors", .minTurns = 3, .maxTurns = 3, .rotated = 3, .minTaps = 1, .maxTaps = 1, .blocks = 1, .minLength = 3, .maxLength = 3},
      },
      // 2: move containers.
      {
          {.idea = "slide a mirror into the beam", .moved = 1, .minLength = 1, .maxLength = 1},
          {.idea = "slide a block out of the way", .minTurns = 1, .maxTurns = 2, .blockers = 1, .minLength = 1, .maxLength = 1},
          {.idea = "slide, then turn", .minTurns = 2, .maxTurns = 2, .rotated = 1, .moved = 1, .minTaps = 1, .maxTaps = 2, .minLength = 2, .maxLength = 3},
          {.idea = "clear the way, then turn", .minTurns = 1, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .blockers = 1, .minLength = 2, .maxLength = 4},
          {.idea = "two sliding mirrors", .minTurns = 2, .maxTurns = 3, .moved = 2, .minLength = 2, .maxLength = 2},
          {.idea = "slide, clear and turn", .minTurns = 2, .maxTurns = 3, .rotated = 1, .moved = 1, .minTaps = 1, .maxTaps = 2, .blockers = 1, .minLength = 3, .maxLength = 4},
          {.idea = "one slide, two turns", .minTurns = 3, .maxTurns = 3, .rotated = 2, .moved = 1, .minTaps = 1, .maxTaps = 2, .minLength = 3, .maxLength = 4},
          {.idea = "two blocks in the way", .minTurns = 2, .maxTurns = 3, .rotated = 1, .minTaps = 1, .maxTaps = 2, .blockers = 2, .decoys = 1, .minLength = 3, .maxLength = 4},
          {.idea = "sliders and a decoy", .minTurns = 3, .maxTurns = 3, .rotated = 1, .moved = 2, .minTaps = 1, .maxTaps = 2, .decoys = 1, .minLength = 3, .maxLength = 4},
          {.idea = "everything slides", .minTurns = 3, .maxTurns = 4, .rotated = 1, .moved = 2, .minTaps = 2, .maxTaps = 2, .blockers = 1, .minLength = 4, .maxLength = 5},
      },
      // 3: turntables.
      {
          {.idea = "a turntable carries a mirror round", .tabled = 1, .minTaps = 1, .maxTaps = 1, .minLength = 1, .maxLength = 1},
          {.idea = "half a turn of the table", .tabled = 1, .minTaps = 2, .maxTaps = 2, .minLength = 2, .maxLength = 2},
          {.idea = "a table and a turning mirror", .minTurns = 2, .maxTurns = 2, .rotated = 1, .tabled = 1, .minTaps = 1, .maxTaps = 2, .minLength = 2, .maxLength = 3},
          {.idea = "three quarters round", .minTurns = 1, .maxTurns = 2, .tabled = 1, .minTaps = 3, .maxTaps = 3, .minLength = 3, .maxLength = 3},
          {.idea = "the table and a block", .minTurns = 2, .maxTurns = 2, .tabled = 1, .minTaps = 1, .maxTaps = 3, .blockers = 1, .minLength = 2, .maxLength = 4},
          {.idea = "a table and a slider", .minTurns = 2, .maxTurns = 3, .moved = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .minLength = 3, .maxLength = 4},
          {.idea = "two turntables", .minTurns = 2, .maxTurns = 3, .tabled = 2, .minTaps = 1, .maxTaps = 2, .minLength = 2, .maxLength = 4},
          {.idea = "table and two mirrors", .minTurns = 3, .maxTurns = 3, .rotated = 2, .tabled = 1, .minTaps = 1, .maxTaps = 2, .minLength = 3, .maxLength = 5},
          {.idea = "the table among decoys", .minTurns = 2, .maxTurns = 3, .rotated = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .decoys = 2, .minLength = 3, .maxLength = 5},
          {.idea = "two tables and a mirror", .minTurns = 3, .maxTurns = 4, .rotated = 1, .tabled = 2, .minTaps = 1, .maxTaps = 3, .minLength = 4, .maxLength = 6},
      },
      // 4: several colours.
      {
          {.idea = "two beams, two targets", .beams = 2, .rotated = 2, .minTaps = 1, .maxTaps = 1, .minLength = 2, .maxLength = 2},
          {.idea = "two colours, one slider", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 1, .moved = 1, .minTaps = 1, .maxTaps = 2, .minLength = 2, .maxLength = 3},
          {.idea = "two colours, one table", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 1, .tabled = 1, .minTaps = 1, .maxTaps = 2, .minLength = 2, .maxLength = 4},
          {.idea = "two colours, three mirrors", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 3, .minTaps = 1, .maxTaps = 2, .minLength = 3, .maxLength = 5},
          {.idea = "two colours and a block", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 2, .blockers = 1, .minLength = 3, .maxLength = 5},
          {.idea = "three colours", .beams = 3, .rotated = 3, .minTaps = 1, .maxTaps = 2, .minLength = 3, .maxLength = 5},
          {.idea = "colours, sliders, decoys", .beams = 2, .minTurns = 2, .maxTurns = 2, .rotated = 2, .moved = 1, .minTaps = 1, .maxTaps = 2, .decoys = 1, .minLength = 3, .maxLength = 5},
          {.idea = "two colours round a table", .beams = 2, .minTurns = 2, .maxTurns = 2, .rotated = 2, .tabled = 1, .minTaps = 1, .maxTaps = 2, .minLength = 4, .maxLength = 6},
          {.idea = "three colours, one block", .beams = 3, .minTurns = 1, .maxTurns = 2, .rotated = 3, .minTaps = 1, .maxTaps = 2, .blockers = 1, .minLength = 4, .maxLength = 6},
          {.idea = "three colours, everything", .beams = 3, .minTurns = 1, .maxTurns = 2, .rotated = 2, .moved = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .minLength = 5, .maxLength = 6, .radius = 4},
      },
      // 5: through-blocks.
      {
          {.idea = "beams pass through glass", .rotated = 1, .minTaps = 1, .maxTaps = 2, .throughs = 1, .minLength = 1, .maxLength = 2},
          {.idea = "glass and two mirrors", .minTurns = 2, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 2, .throughs = 2, .minLength = 3, .maxLength = 3},
          {.idea = "glass stays, blocks go", .minTurns = 2, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 2, .blockers = 1, .throughs = 1, .minLength = 3, .maxLength = 3},
          {.idea = "glass and a slider", .minTurns = 2, .maxTurns = 3, .rotated = 1, .moved = 1, .minTaps = 1, .maxTaps = 3, .throughs = 2, .minLength = 2, .maxLength = 4},
          {.idea = "two colours through glass", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 3, .throughs = 2, .minLength = 3, .maxLength = 5},
          {.idea = "glass round a table", .minTurns = 2, .maxTurns = 3, .rotated = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .throughs = 2, .minLength = 3, .maxLength = 5},
          {.idea = "glass, mirrors, decoys", .minTurns = 3, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 3, .throughs = 2, .decoys = 2, .minLength = 4, .maxLength = 5},
          {.idea = "two colours, glass and a slider", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 2, .moved = 1, .minTaps = 1, .maxTaps = 2, .throughs = 2, .minLength = 5, .maxLength = 6},
          {.idea = "a hall of glass", .minTurns = 3, .maxTurns = 4, .rotated = 3, .minTaps = 1, .maxTaps = 2, .throughs = 3, .decoys = 1, .blocks = 2, .minLength = 5, .maxLength = 6},
          {.idea = "glass, table and two colours", .beams = 2, .minTurns = 2, .maxTurns = 2, .rotated = 2, .tabled = 1, .minTaps = 1, .maxTaps = 2, .throughs = 2, .minLength = 5, .maxLength = 6, .radius = 4},
      },
      // 6: mirrors that send beams up or down.
      {
          {.idea = "a beam that climbs", .minTurns = 2, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 2, .tilted = 1, .minLength = 1, .maxLength = 2, .verticalRadius = 2},
          {.idea = "turn the tilted mirror", .minTurns = 2, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 2, .tilted = 1, .minLength = 3, .maxLength = 3, .verticalRadius = 2},
          {.idea = "slide onto another floor", .minTurns = 2, .maxTurns = 3, .rotated = 1, .moved = 1, .minTaps = 1, .maxTaps = 2, .tilted = 1, .minLength = 3, .maxLength = 4, .verticalRadius = 2},
          {.idea = "up, down and a decoy", .minTurns = 3, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 2, .decoys = 1, .tilted = 1, .minLength = 4, .maxLength = 4, .verticalRadius = 2},
          {.idea = "two climbs", .minTurns = 4, .maxTurns = 4, .rotated = 2, .minTaps = 1, .maxTaps = 3, .tilted = 2, .minLength = 4, .maxLength = 5, .verticalRadius = 2},
          {.idea = "a table on a high floor", .minTurns = 3, .maxTurns = 3, .rotated = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .tilted = 1, .minLength = 5, .maxLength = 5, .verticalRadius = 2},
          {.idea = "two colours, two floors", .beams = 2, .minTurns = 2, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 3, .tilted = 1, .minLength = 5, .maxLength = 6, .verticalRadius = 2},
          {.idea = "blocks between the floors", .minTurns = 3, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 2, .blockers = 1, .tilted = 1, .minLength = 5, .maxLength = 6, .verticalRadius = 2},
          {.idea = "glass tower", .minTurns = 4, .maxTurns = 4, .rotated = 3, .minTaps = 1, .maxTaps = 2, .throughs = 2, .tilted = 2, .minLength = 6, .maxLength = 7, .verticalRadius = 2},
          {.idea = "two colours, up and down", .beams = 2, .minTurns = 2, .maxTurns = 3, .rotated = 3, .minTaps = 1, .maxTaps = 2, .tilted = 2, .minLength = 6, .maxLength = 7, .verticalRadius = 2},
      },
      // 7: targets on carriers.
      {
          {.idea = "slide the target into the light", .rotated = 0, .movedTargets = 1, .minLength = 1, .maxLength = 1},
          {.idea = "slide the target, turn the mirror", .minTurns = 1, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .movedTargets = 1, .minLength = 3, .maxLength = 4},
          {.idea = "a target on a turntable", .minTurns = 1, .maxTurns = 2, .minTaps = 1, .maxTaps = 3, .tabledTargets = 1, .minLength = 2, .maxLength = 3},
          {.idea = "table target and a mirror", .minTurns = 2, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .tabledTargets = 1, .minLength = 4, .maxLength = 5},
          {.idea = "a target behind a block", .minTurns = 2, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .blockers = 1, .movedTargets = 1, .minLength = 5, .maxLength = 5},
          {.idea = "two colours, one target slides", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 3, .movedTargets = 1, .minLength = 5, .maxLength = 6},
          {.idea = "a target on a high floor", .minTurns = 2, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 3, .tilted = 1, .movedTargets = 1, .minLength = 5, .maxLength = 6, .verticalRadius = 2},
          {.idea = "tables with targets and mirrors", .minTurns = 2, .maxTurns = 3, .rotated = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .tabledTargets = 1, .minLength = 6, .maxLength = 6},
          {.idea = "two colours, targets on the move", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .movedTargets = 1, .tabledTargets = 1, .minLength = 6, .maxLength = 7},
          {.idea = "moving targets everywhere", .beams = 2, .minTurns = 2, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 3, .decoys = 1, .movedTargets = 1, .tabledTargets = 1, .minLength = 7, .maxLength = 7, .radius = 4},
      },
      // 8: launchers on carriers.
      {
          {.idea = "turn the launcher", .minTurns = 1, .maxTurns = 1, .minTaps = 1, .maxTaps = 3, .rotatedLaunchers = 1, .minLength = 2, .maxLength = 3},
          {.idea = "aim the launcher, turn the mirror", .minTurns = 1, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .rotatedLaunchers = 1, .minLength = 2, .maxLength = 4},
          {.idea = "slide the launcher", .minTurns = 1, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .movedLaunchers = 1, .minLength = 3, .maxLength = 4},
          {.idea = "a launcher on a turntable", .minTurns = 1, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .tabledLaunchers = 1, .minLength = 2, .maxLength = 4},
          {.idea = "aim the launcher at a moving target", .minTurns = 2, .maxTurns = 2, .rotated = 1, .minTaps = 1, .maxTaps = 3, .movedTargets = 1, .rotatedLaunchers = 1, .minLength = 4, .maxLength = 5},
          {.idea = "two colours, one launcher turns", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 3, .rotatedLaunchers = 1, .minLength = 4, .maxLength = 6},
          {.idea = "aim up the tower", .minTurns = 2, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 3, .tilted = 1, .rotatedLaunchers = 1, .minLength = 4, .maxLength = 6, .verticalRadius = 2},
          {.idea = "two colours on a turntable", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 3, .tabledLaunchers = 1, .minLength = 6, .maxLength = 7},
          {.idea = "launcher, table and block", .minTurns = 2, .maxTurns = 3, .rotated = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .blockers = 1, .rotatedLaunchers = 1, .minLength = 5, .maxLength = 7},
          {.idea = "three colours, launchers that move", .beams = 3, .minTurns = 1, .maxTurns = 2, .rotated = 2, .minTaps = 1, .maxTaps = 3, .rotatedLaunchers = 1, .movedLaunchers = 1, .minLength = 6, .maxLength = 8, .radius = 4},
      },
      // 9: everything together.
      {
          {.idea = "all the pieces", .minTurns = 3, .maxTurns = 4, .rotated = 2, .moved = 1, .tabled = 1, .minTaps = 1, .maxTaps = 3, .minLength = 5, .maxLength = 7},
          {.idea = "glass and moving targets", .beams = 2, .minTurns = 2, .maxTurns = 2, .rotated = 2, .minTaps = 2, .maxTaps = 3, .throughs = 2, .movedTargets = 1, .minLength = 6, .maxLength = 8},
          {.idea = "three floors", .minTurns = 4, .maxTurns = 4, .rotated = 3, .minTaps = 1, .maxTaps = 3, .tilted = 2, .minLength = 5, .maxLength = 8, .verticalRadius = 2},
          {.idea = "aimed launchers, sliding blocks", .beams = 2, .minTurns = 1, .maxTurns = 2, .rotated = 2, .minTaps = 2, .maxTaps = 3, .blockers = 2, .rotatedLaunchers = 1, .minLength = 6, .maxLength = 8},
          {.idea = "tables all round", .beams = 2, .minTurns = 2, .maxTurns = 2, .rotated = 1, .tabled = 2, .minTaps = 1, .maxTaps = 3, .tabledTargets = 1, .minLength = 6, .maxLength = 8, .radius = 4},
          {.idea = "three colours up and down", .beams = 3, .minTurns = 1, .maxTurns = 2, .rotated = 3, .minTaps = 1, .maxTaps = 3, .tilted = 1, .minLength = 6, .maxLength = 8, .verticalRadius = 2},
          {.idea = "decoys in glass", .minTurns = 4, .maxTurns = 5, .rotated = 3, .minTaps = 2, .maxTaps = 3, .throughs = 2, .decoys = 2, .minLength = 6, .maxLength = 8, .radius = 4},
          {.idea = "a launcher on a high table", .beams = 2, .minTurns = 2, .maxTurns = 3, .rotated = 2, .minTaps = 1, .maxTaps = 3, .tilted = 1, .tabledLaunchers = 1, .minLength = 6, .maxLength = 8, .verticalRadius = 2},
          {.idea = "sliders everywhere", .beams = 2, .minTurns = 2, .maxTurns = 3, .rotated = 2, .moved = 2, .minTaps = 2, .maxTaps = 3, .blockers = 1, .movedTargets = 1, .minLength = 7, .maxLength = 9, .radius = 4},
          {.idea = "three colours, every trick", .beams = 3, .minTurns = 1, .maxTurns = 2, .rotated = 3, .tabled = 1, .minTaps = 2, .maxTaps = 3, .throughs = 1, .rotatedLaunchers = 1, .minLength = 7, .maxLength = 9, .radius = 4},
      },
      // 10: long sequences all around the origin.
      {
          {.idea = "the long way round", .minTurns = 4, .maxTurns = 5, .rotated = 4, .minTaps = 2, .maxTaps = 3, .tilted = 1, .minLength = 8, .maxLength = 10, .radius = 4, .verticalRadius = 2, .spread = true},
          {.idea = "two colours, long climb", .beams = 2, .minTurns = 2, .maxTurns = 3, .rotated = 4, .minTaps = 2, .maxTaps = 3, .tilted = 1, .minLength = 8, .maxLength = 10, .radius = 4, .verticalRadius = 2, .spread = true},
          {.idea = "tables and towers", .beams = 2, .minTurns = 2, .maxTurns = 3, .rotated = 3, .tabled = 1, .minTaps = 2, .maxTaps = 3, .tilted = 1, .minLength = 8, .maxLength = 11, .radius = 4, .verticalRadius = 2, .spread = true},
          {.idea = "glass cage", .beams = 2, .minTurns = 2, .maxTurns = 3, .rotated = 4, .minTaps = 2, .maxTaps = 3, .blockers = 1, .throughs = 3, .minLength = 8, .maxLength = 11, .radius = 4, .verticalRadius = 1, .spread = true},
          {.idea = "three colours around the core", .beams = 3, .minTurns = 1, .maxTurns = 2, .rotated = 4, .minTaps = 2, .maxTaps = 3, .tilted = 1, .minLength = 8, .maxLength = 11, .radius = 4, .verticalRadius = 2, .spread = true},
          {.idea = "moving targets, turning launchers", .beams = 2, .minTurns = 2, .maxTurns = 3, .rotated = 3, .minTaps = 2, .maxTaps = 3, .movedTargets = 1, .rotatedLaunchers = 1, .minLength = 8, .maxLength = 11, .radius = 4, .verticalRadius = 1, .spread = true},
          {.idea = "spiral", .minTurns = 5, .maxTurns = 6, .rotated = 4, .tabled = 1, .minTaps = 2, .maxTaps = 3, .tilted = 2, .minLength = 9, .maxLength = 12, .radius = 4, .verticalRadius = 2, .spread = true},
          {.idea = "three colours, three floors", .beams = 3, .minTurns = 2, .maxTurns = 2, .rotated = 4, .minTaps = 2, .maxTaps = 3, .blockers = 1, .tilted = 2, .minLength = 9, .maxLength = 12, .radius = 4, .verticalRadius = 2, .spread = true},
          {.idea = "the machine", .beams = 2, .minTurns = 3, .maxTurns = 3, .rotated = 4, .moved = 1, .tabled = 1, .minTaps = 2, .maxTaps = 3, .tabledTargets = 1, .minLength = 10, .maxLength = 13, .radius = 4, .verticalRadius = 2, .spread = true},
          {.idea = "grand finale", .beams = 3, .minTurns = 2, .maxTurns = 3, .rotated = 5, .tabled = 1, .minTaps = 2, .maxTaps = 3, .tilted = 1, .rotatedLaunchers = 1, .minLength = 11, .maxLength = 15, .radius = 4, .verticalRadius = 2, .spread = true},
      },
  };
  return recipes;
}

// ---------------------------------------------------------------- layout

using Cell = glm::ivec3;
struct CellLess {
  bool operator()(const Cell& a, const Cell& b) const {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }
};
using CellSet = std::set<Cell, CellLess>;

constexpr float kCellSize = 2.f;
const Cell kHorizontal[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
const Cell kAll[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};

class Rng {
 public:
  explicit Rng(uint32_t seed) : m_gen(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen) < p; }
  template <class T>
  void Shuffle(std::vector<T>& v) {
    std::shuffle(v.begin(), v.end(), m_gen);
  }

 private:
  std::mt19937 m_gen;
};

enum class PieceKind { Launcher, Mirror, Focus, Block, Through };
enum class Ride { None, Rotate, Move, Table };

struct Piece {
  PieceKind kind = PieceKind::Block;
  Cell cell{0};               // where it is in the solved layout
  engine::Vector3 euler{0.f};  // its world rotation there
  int laserType = 0;
  Ride ride = Ride::None;
  int taps = 0;      // rotate container: quarter turns from the start to the solved pose
  Cell start{0};     // move container: the cell it starts at
  int table = -1;    // turntable it rides on
};

struct TableSpec {
  Cell centre{0};
  int taps = 1;
};

struct Layout {
  std::vector<Piece> pieces;
  std::vector<TableSpec> tables;
  // Cells taken by a piece in any of its poses, or kept clear around a
  // turntable.
  CellSet taken;
  // Cells the beams cross in the solved layout.
  CellSet beam;
  std::vector<int> pathMirrors;
  std::vector<int> targets;
  std::vector<int> launchers;
};

engine::Vector3 ToVec(const Cell& c) { return engine::Vector3(c) * kCellSize; }

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  if (std::abs(r - 360.f) < 1e-3f) r = 0.f;
  return std::round(r * 1000.f) / 1000.f;
}

// Euler angles (pitch, yaw, 0) whose forward axis is the unit vector `n`.
engine::Vector3 EulerFacing(const engine::Vector3& n) {
  const float pitch = std::asin(std::clamp(-n.y, -1.f, 1.f)) * engine::Math::kRad2Deg;
  float yaw = 0.f;
  if (std::abs(n.y) < 0.999f) yaw = std::atan2(n.x, n.z) * engine::Math::kRad2Deg;
  return {Wrap360(pitch), Wrap360(yaw), 0.f};
}

// The mirror that turns a beam travelling `in` into `out`: its forward
// axis halves the angle between the way back and the way on.
engine::Vector3 MirrorEuler(const Cell& in, const Cell& out) {
  return EulerFacing(glm::normalize(engine::Vector3(out) - engine::Vector3(in)));
}

// A quarter turn about the vertical axis, as carriers turn: +z towards +x.
Cell TurnY(const Cell& c, int quarters) {
  Cell r = c;
  for (int i = 0; i < ((quarters % 4) + 4) % 4; ++i) r = Cell(r.z, r.y, -r.x);
  return r;
}

class Builder {
 public:
  Builder(const Recipe& recipe, Rng& rng) : m_r(recipe), m_rng(rng) {}

  bool Build(Layout& out) {
    m_l = Layout();
    int tiltLeft = m_r.tilted;
    for (int b = 0; b < m_r.beams; ++b)
      if (!BuildBeam(b, tiltLeft)) return false;
    if (tiltLeft > 0) return false;
    if (!AssignCarriers()) return false;
    for (int i = 0; i < m_r.blockers; ++i)
      if (!AddBlocker()) return false;
    for (int i = 0; i < m_r.throughs; ++i)
      if (!AddThrough()) return false;
    for (int i = 0; i < m_r.decoys; ++i)
      if (!AddNearBeam(true)) return false;
    for (int i = 0; i < m_r.blocks; ++i)
      if (!AddNearBeam(false)) return false;
    Recentre();
    if (m_r.spread && !Spread()) return false;
    out = std::move(m_l);
    return true;
  }

 private:
  bool InBounds(const Cell& c) const {
    return std::abs(c.x) <= m_r.radius && std::abs(c.z) <= m_r.radius && std::abs(c.y) <= m_r.verticalRadius;
  }
  bool Free(const Cell& c) const { return InBounds(c) && !m_l.taken.count(c); }
  bool Clear(const Cell& c) const { return Free(c) && !m_l.beam.count(c); }

  Cell RandomCell() {
    return {m_rng.Int(-m_r.radius, m_r.radius), m_rng.Int(-m_r.verticalRadius, m_r.verticalRadius),
            m_rng.Int(-m_r.radius, m_r.radius)};
  }

  int Add(const Piece& p) {
    m_l.pieces.push_back(p);
    m_l.taken.insert(p.cell);
    return static_cast<int>(m_l.pieces.size()) - 1;
  }

  bool BuildBeam(int beam, int& tiltLeft) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      const Cell launcher = RandomCell();
      if (!Clear(launcher)) continue;
      Cell dir = kHorizontal[m_rng.Int(0, 3)];
      const int turns = m_rng.Int(m_r.minTurns, m_r.maxTurns);
      // Tilted legs are spread over the beams that are left; the last one
      // takes what remains.
      const int beamsLeft = m_r.beams - beam;
      int wantTilts = beamsLeft > 1 ? m_rng.Int(0, tiltLeft) : tiltLeft;
      CellSet crossed, placed{launcher};
      struct Turn {
        Cell cell, in, out;
      };
      std::vector<Turn> mirrors;
      Cell cur = launcher;
      bool ok = true;
      for (int t = 0; t <= turns && ok; ++t) {
        // Level legs of two or three cells keep the pieces apart enough to
        // read the stage at a glance; climbs are shorter.
        const int len = dir.y != 0 ? m_rng.Int(1, 2) : m_rng.Int(2, 3);
        for (int s = 1; s < len && ok; ++s) {
          const Cell c = cur + dir * s;
          if (!Free(c) || placed.count(c)) ok = false;
          crossed.insert(c);
        }
        const Cell end = cur + dir * len;
        if (!ok || !Clear(end) || placed.count(end) || crossed.count(end)) {
          ok = false;
          break;
        }
        placed.insert(end);
        if (t == turns) {
          cur = end;
          break;
        }
        // The next direction: across the current one.
        std::vector<Cell> options;
        const int turnsLeft = turns - t;
        if (dir.y != 0) {
          options.assign(std::begin(kHorizontal), std::end(kHorizontal));
        } else {
          for (const Cell& h : kHorizontal)
            if (h != dir && h != -dir) options.push_back(h);
          // A climb needs a mirror at its top to level out again.
          if (wantTilts > 0 && turnsLeft >= 2 && m_r.verticalRadius > 0) {
            options.clear();
            options.push_back({0, 1, 0});
            options.push_back({0, -1, 0});
          }
        }
        const Cell next = options[static_cast<size_t>(m_rng.Int(0, static_cast<int>(options.size()) - 1))];
        if (next.y != 0) --wantTilts;
        mirrors.push_back({end, dir, next});
        cur = end;
        dir = next;
      }
      if (!ok || wantTilts > 0 || dir.y != 0) continue;
      // Commit.
      int climbs = 0;
      for (const Turn& m : mirrors) climbs += m.out.y != 0 ? 1 : 0;
      tiltLeft -= climbs;
      Piece l;
      l.kind = PieceKind::Launcher;
      l.cell = launcher;
      // Aimed into the first mirror, or straight at the target.
      l.euler = EulerFacing(engine::Vector3(mirrors.empty() ? dir : mirrors.front().in));
      l.laserType = beam;
      m_l.launchers.push_back(Add(l));
      for (const Turn& m : mirrors) {
        Piece p;
        p.kind = PieceKind::Mirror;
        p.cell = m.cell;
        p.euler = MirrorEuler(m.in, m.out);
        m_l.pathMirrors.push_back(Add(p));
      }
      Piece f;
      f.kind = PieceKind::Focus;
      f.cell = cur;
      f.euler = EulerFacing(-engine::Vector3(dir));
      m_l.targets.push_back(Add(f));
      for (const Cell& c : crossed) m_l.beam.insert(c);
      return true;
    }
    return false;
  }
  // A cell one or two steps from `from` along any allowed axis, clear of
  // everything, with the track between free.
  bool TrackEnd(const Cell& from, Cell& out, bool allowBeam) {
    std::vector<Cell> dirs;
    for (const Cell& d : kAll)
      if (d.y == 0 || m_r.verticalRadius > 0) dirs.push_back(d);
    m_rng.Shuffle(dirs);
    for (const Cell& d : dirs) {
      for (int k : {m_rng.Int(1, 2), 1}) {
        const Cell c = from + d * k;
        if (!(allowBeam ? Free(c) : Clear(c))) continue;
        if (k == 2 && !Free(from + d)) continue;
        out = c;
        return true;
      }
    }
    return false;
  }

  bool RideMove(int piece) {
    Cell start;
    if (!TrackEnd(m_l.pieces[static_cast<size_t>(piece)].cell, start, false)) return false;
    Piece& p = m_l.pieces[static_cast<size_t>(piece)];
    p.ride = Ride::Move;
    p.start = start;
    m_l.taken.insert(start);
    return true;
  }

  bool RideRotate(int piece) {
    Piece& p = m_l.pieces[static_cast<size_t>(piece)];
    // A launcher aimed up or down has no other way to point.
    if (p.kind == PieceKind::Launcher && std::abs(p.euler.x) > 1e-3f) return false;
    p.ride = Ride::Rotate;
    p.taps = m_rng.Int(m_r.minTaps, m_r.maxTaps);
    return true;
  }

  bool RideTable(int piece) {
    const Cell cell = m_l.pieces[static_cast<size_t>(piece)].cell;
    std::vector<Cell> dirs(std::begin(kHorizontal), std::end(kHorizontal));
    m_rng.Shuffle(dirs);
    for (const Cell& d : dirs) {
      const Cell centre = cell + d;
      if (!Clear(centre)) continue;
      // The ring the children sweep must hold nothing else.
      bool ok = true;
      for (int dx = -1; dx <= 1 && ok; ++dx)
        for (int dz = -1; dz <= 1 && ok; ++dz) {
          const Cell c = centre + Cell(dx, 0, dz);
          if (c == cell) continue;
          if (!Free(c)) ok = false;
          // The sides other children could rest on stay off the beams.
          if ((dx == 0) != (dz == 0) && m_l.beam.count(c)) ok = false;
        }
      if (!ok) continue;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) m_l.taken.insert(centre + Cell(dx, 0, dz));
      TableSpec t;
      t.centre = centre;
      t.taps = m_rng.Int(m_r.minTaps, m_r.maxTaps);
      m_l.tables.push_back(t);
      Piece& p = m_l.pieces[static_cast<size_t>(piece)];
      p.ride = Ride::Table;
      p.table = static_cast<int>(m_l.tables.size()) - 1;
      // Sometimes a block rides on the opposite side as ballast.
      const Cell opposite = centre - d;
      if (m_rng.Chance(0.5) && !m_l.beam.count(opposite)) {
        Piece b;
        b.kind = PieceKind::Block;
        b.cell = opposite;
        b.ride = Ride::Table;
        b.table = p.table;
        m_l.pieces.push_back(b);
      }
      return true;
    }
    return false;
  }

  bool AssignCarriers() {
    std::vector<int> mirrors = m_l.pathMirrors;
    m_rng.Shuffle(mirrors);
    size_t next = 0;
    auto take = [&](int count, auto ride) {
      for (int i = 0; i < count; ++i) {
        bool done = false;
        while (next < mirrors.size() && !done) done = ride(mirrors[next++]);
        if (!done) return false;
      }
      return true;
    };
    // Tables need the most room: placed first.
    if (!take(m_r.tabled, [&](int p) { return RideTable(p); })) return false;
    if (!take(m_r.moved, [&](int p) { return RideMove(p); })) return false;
    if (!take(m_r.rotated, [&](int p) { return RideRotate(p); })) return false;

    std::vector<int> targets = m_l.targets;
    m_rng.Shuffle(targets);
    size_t t = 0;
    for (int i = 0; i < m_r.tabledTargets; ++i)
      if (t >= targets.size() || !RideTable(targets[t++])) return false;
    for (int i = 0; i < m_r.movedTargets; ++i)
      if (t >= targets.size() || !RideMove(targets[t++])) return false;

    std::vector<int> launchers = m_l.launchers;
    m_rng.Shuffle(launchers);
    size_t l = 0;
    for (int i = 0; i < m_r.tabledLaunchers; ++i)
      if (l >= launchers.size() || !RideTable(launchers[l++])) return false;
    for (int i = 0; i < m_r.movedLaunchers; ++i)
      if (l >= launchers.size() || !RideMove(launchers[l++])) return false;
    for (int i = 0; i < m_r.rotatedLaunchers; ++i)
      if (l >= launchers.size() || !RideRotate(launchers[l++])) return false;
    return true;
  }

  bool AddBlocker() {
    std::vector<Cell> cells(m_l.beam.begin(), m_l.beam.end());
    m_rng.Shuffle(cells);
    for (const Cell& c : cells) {
      if (!Free(c)) continue;
      Cell away;
      if (!TrackEnd(c, away, false)) continue;
      Piece b;
      b.kind = PieceKind::Block;
      b.cell = away;
      b.ride = Ride::Move;
      b.start = c;
      Add(b);
      m_l.taken.insert(c);
      return true;
    }
    return false;
  }

  bool AddThrough() {
    std::vector<Cell> cells(m_l.beam.begin(), m_l.beam.end());
    m_rng.Shuffle(cells);
    for (const Cell& c : cells) {
      if (!Free(c)) continue;
      Piece g;
      g.kind = PieceKind::Through;
      g.cell = c;
      Add(g);
      return true;
    }
    return false;
  }

  // A decoy mirror on a rotate container, or a plain block, beside a beam.
  bool AddNearBeam(bool mirror) {
    std::vector<Cell> cells(m_l.beam.begin(), m_l.beam.end());
    for (const Piece& p : m_l.pieces) cells.push_back(p.cell);
    m_rng.Shuffle(cells);
    for (const Cell& c : cells) {
      for (const Cell& d : kAll) {
        if (d.y != 0 && m_r.verticalRadius == 0) continue;
        const Cell n = c + d;
        if (!Clear(n)) continue;
        Piece p;
        p.kind = mirror ? PieceKind::Mirror : PieceKind::Block;
        p.cell = n;
        if (mirror) {
          const bool tilt = m_r.verticalRadius > 0 && m_rng.Chance(0.3);
          p.euler = tilt ? engine::Vector3(m_rng.Chance(0.5) ? 45.f : 315.f, 90.f * m_rng.Int(0, 3), 0.f)
                         : engine::Vector3(0.f, 45.f + 90.f * m_rng.Int(0, 3), 0.f);
          p.ride = Ride::Rotate;
          p.taps = 0;
        }
        Add(p);
        return true;
      }
    }
    return false;
  }

  // Shifts everything by whole cells so that the layout's middle sits at
  // the origin, where the camera looks.
  void Recentre() {
    Cell lo(1000), hi(-1000);
    auto grow = [&](const Cell& c) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    };
    for (const Piece& p : m_l.pieces) {
      grow(p.cell);
      if (p.ride == Ride::Move) grow(p.start);
    }
    for (const TableSpec& t : m_l.tables) {
      grow(t.centre - Cell(1, 0, 1));
      grow(t.centre + Cell(1, 0, 1));
    }
    if (lo.x > hi.x) return;
    // Rounded towards zero, so a layout one cell off centre stays put.
    const Cell shift = (lo + hi) / 2;
    for (Piece& p : m_l.pieces) {
      p.cell -= shift;
      p.start -= shift;
    }
    for (TableSpec& t : m_l.tables) t.centre -= shift;
  }

  bool Spread() const {
    bool neg[3] = {false, false, false}, pos[3] = {false, false, false};
    for (const Piece& p : m_l.pieces)
      for (int a = 0; a < 3; ++a) {
        neg[a] = neg[a] || p.cell[a] < 0;
        pos[a] = pos[a] || p.cell[a] > 0;
      }
    for (int a = 0; a < 3; ++a) {
      if (a == 1 && m_r.verticalRadius == 0) continue;
      if (!neg[a] || !pos[a]) return false;
    }
    return true;
  }

  const Recipe& m_r;
  Rng& m_rng;
  Layout m_l;
};

// ---------------------------------------------------------------- stage data

Veltrane::OBJECT_KIND KindOf(PieceKind k) {
  switch (k) {
    case PieceKind::Launcher: return Veltrane::LASER_LAUNCHER;
    case PieceKind::Mirror: return Veltrane::REFLECTOR;
    case PieceKind::Focus: return Veltrane::FOCUS;
    case PieceKind::Block: return Veltrane::BLOCK;
    case PieceKind::Through: return Veltrane::THROUGH_BLOCK;
  }
  return Veltrane::BLOCK;
}

std::shared_ptr<Veltrane::ObjectParam> ChildParam(const engine::Vector3& euler, const Piece& p) {
  auto param = std::make_shared<Veltrane::ObjectParam>();
  param->vector1 = euler;
  if (p.kind == PieceKind::Launcher) param->int1 = p.laserType;
  return param;
}

Veltrane::PlacementRotateTableContainer::POSITION_DIR SideOf(const Cell& offset) {
  using D = Veltrane::PlacementRotateTableContainer;
  if (offset == Cell(0, 0, 1)) return D::FRONT;
  if (offset == Cell(0, 0, -1)) return D::BACK;
  if (offset == Cell(-1, 0, 0)) return D::LEFT;
  if (offset == Cell(1, 0, 0)) return D::RIGHT;
  if (offset == Cell(0, 1, 0)) return D::TOP;
  if (offset == Cell(0, -1, 0)) return D::BOTTOM;
  return D::_NONE;
}

std::string NewSaveKey(Rng& rng) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string key;
  for (int i = 0; i < 15; ++i) key += kChars[rng.Int(0, 35)];
  return key;
}

std::shared_ptr<StageData> ToStage(const Layout& layout, Rng& rng) {
  auto stage = std::make_shared<StageData>();
  std::vector<std::shared_ptr<Veltrane::PlacementRotateTableContainer>> tables;
  for (const TableSpec& t : layout.tables) {
    auto rec = std::make_shared<Veltrane::PlacementRotateTableContainer>();
    rec->position = ToVec(t.centre);
    tables.push_back(rec);
  }
  for (const Piece& p : layout.pieces) {
    const Veltrane::OBJECT_KIND kind = KindOf(p.kind);
    switch (p.ride) {
      case Ride::None: {
        auto place = [&](auto rec) {
          rec->position = ToVec(p.cell);
          rec->rotation = p.euler;
          return rec;
        };
        switch (p.kind) {
          case PieceKind::Launcher: {
            auto rec = place(std::make_shared<Veltrane::PlacementLaserLauncher>());
            rec->laserType = static_cast<Veltrane::LaserTypes::LASER_TYPE>(p.laserType);
            stage->laserLaunchers.push_back(rec);
            break;
          }
          case PieceKind::Mirror: stage->reflectors.push_back(place(std::make_shared<Veltrane::PlacementReflector>())); break;
          case PieceKind::Focus: stage->focuses.push_back(place(std::make_shared<Veltrane::PlacementFocus>())); break;
          case PieceKind::Block: stage->blocks.push_back(place(std::make_shared<Veltrane::PlacementBlock>())); break;
          case PieceKind::Through:
            stage->throughBlocks.push_back(place(std::make_shared<Veltrane::PlacementThroughBlock>()));
            break;
        }
        break;
      }
      case Ride::Rotate: {
        auto rec = std::make_shared<Veltrane::PlacementRotateContainer>();
        rec->position = ToVec(p.cell);
        rec->childObjectKind = kind;
        rec->childParam = ChildParam({p.euler.x, Wrap360(p.euler.y - 90.f * static_cast<float>(p.taps)), p.euler.z}, p);
        stage->rotateContainers.push_back(rec);
        break;
      }
      case Ride::Move: {
        auto rec = std::make_shared<Veltrane::PlacementMoveContainer>();
        rec->position = ToVec(p.start);
        rec->startPoint = ToVec(p.start);
        rec->endPoint = ToVec(p.cell);
        rec->childObjectKind = kind;
        rec->childParam = ChildParam(p.euler, p);
        stage->moveContainers.push_back(rec);
        break;
      }
      case Ride::Table: {
        const TableSpec& t = layout.tables[static_cast<size_t>(p.table)];
        auto child = std::make_shared<Veltrane::PlacementRotateTableContainer::ChildObjectParam>();
        child->childObjectKind = kind;
        child->positionDir = SideOf(TurnY(p.cell - t.centre, -t.taps));
        child->childParam =
            ChildParam({p.euler.x, Wrap360(p.euler.y - 90.f * static_cast<float>(t.taps)), p.euler.z}, p);
        tables[static_cast<size_t>(p.table)]->childObjectParams.push_back(child);
        break;
      }
    }
  }
  for (auto& t : tables) stage->rotateTableContainers.push_back(t);
  stage->saveKey = NewSaveKey(rng);
  return stage;
}

// The camera: the nearest distance class that shows everything from one of
// a few angles, and from which every tap of the solution can be made;
// stages with floors look from lower down.
bool FitCamera(StageWorld& world, StageSolver& solver, const Recipe& recipe, const std::vector<int>& taps, Rng& rng) {
  const auto& stage = world.stage();
  const float yawBase = 90.f * static_cast<float>(rng.Int(0, 3));
  const float yaws[3] = {yawBase + 30.f + 5.f * static_cast<float>(rng.Int(0, 2)), yawBase + 60.f,
                         yawBase + 20.f};
  const float pitches[3] = {recipe.verticalRadius > 0 ? 30.f : 45.f, 40.f, 55.f};
  for (int type = Veltrane::PlayerCameraTypes::NEAR; type <= Veltrane::PlayerCameraTypes::VERY_FAR; ++type) {
    for (float pitch : pitches) {
      for (float yaw : yaws) {
        stage->cameraType = static_cast<Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE>(type);
        stage->rotate = {pitch, Wrap360(yaw), 0.f};
        // From the first that shows everything, the starting-view checks
        // (framing, tap areas, spacing) take over the search.
        if (CheckInView(world, solver).empty() && CheckTappable(world, solver, taps).empty())
          return FitStartCamera(world, solver, taps).empty();
      }
    }
  }
  return false;
}

uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h;
}

}  // namespace

std::string RecipeIdea(int level, int slot) {
  const auto& all = Recipes();
  if (level < 1 || level > static_cast<int>(all.size()) || slot < 0 || slot >= kRecipesPerLevel) return "";
  return all[static_cast<size_t>(level - 1)][static_cast<size_t>(slot)].idea;
}

std::shared_ptr<StageData> GenerateStage(StageWorld& world, int level, int slot, uint32_t seed, int attempts,
                                         StageReport* report) {
  const auto& all = Recipes();
  if (level < 1 || level > static_cast<int>(all.size()) || slot < 0 || slot >= kRecipesPerLevel) return nullptr;
  const Recipe& recipe = all[static_cast<size_t>(level - 1)][static_cast<size_t>(slot)];
  for (int attempt = 0; attempt < attempts; ++attempt) {
    Rng rng(Mix(Mix(seed, static_cast<uint32_t>(level * 16 + slot)), static_cast<uint32_t>(attempt)));
    Layout layout;
    Builder builder(recipe, rng);
    if (!builder.Build(layout)) continue;
    std::shared_ptr<StageData> stage = ToStage(layout, rng);
    if (!world.Load(stage, level - 1, slot) || !world.problems().empty()) continue;
    StageSolver solver(world);
    if (!solver.error().empty()) continue;
    const Solution s = solver.Solve(200'000);
    if (!s.solvable || s.solvedInitially || s.length < recipe.minLength || s.length > recipe.maxLength) continue;
    if (!FitCamera(world, solver, recipe, StageSolver::TapOrder(s), rng)) continue;
    if (!CheckOverlaps(world, solver).empty()) continue;
    StageReport full = VerifyStage(world, stage, level - 1, slot);
    if (!full.ok()) continue;
    if (report) *report = std::move(full);
    return stage;
  }
  return nullptr;
}

bool RunGenerate(const GenerateOptions& options, std::ostream& out) {
  StageWorld world;
  bool all = true;
  const std::filesystem::path dir = options.outDir / ("lv" + std::to_string(options.level));
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int k = 0; k < options.count; ++k) {
    const bool one = options.stage > 0;
    const int slot = one ? options.stage - 1 : k % kRecipesPerLevel;
    const uint32_t seed = Mix(options.seed, static_cast<uint32_t>(one ? k : k / kRecipesPerLevel));
    StageReport report;
    const auto stage = GenerateStage(world, options.level, slot, seed, options.attempts, &report);
    char name[40];
    if (!one)
      std::snprintf(name, sizeof name, "stage_%02d.asset", k + 1);
    else if (options.count == 1)
      std::snprintf(name, sizeof name, "stage_%02d.asset", slot + 1);
    else
      std::snprintf(name, sizeof name, "stage_%02d_%d.asset", slot + 1, k + 1);
    if (!stage) {
      out << options.level << '-' << slot + 1 << " (" << RecipeIdea(options.level, slot) << "): no candidate passed\n";
      all = false;
      continue;
    }
    const std::filesystem::path file = dir / name;
    if (!Veltrane::StageLoader::SaveToFile(*stage, file)) {
      out << "could not write " << file.string() << '\n';
      all = false;
      continue;
    }
    out << file.string() << ": " << RecipeIdea(options.level, slot) << ", shortest " << report.solution.length
        << " taps, " << report.solution.stateSpace << " states\n";
  }
  return all;
}

}  // namespace solver
