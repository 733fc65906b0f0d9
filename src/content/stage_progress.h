// The player's way through the stage table, read from the save records:
// the unlock rule the menu applies at every start, and the stage a start
// without a chosen stage plays.
#pragma once

#include "game/stage/stage_data.h"

namespace content {

struct StagePosition {
  int level = 0;
  int stage = 0;
};

// Every stage whose predecessor in table order (across levels) is cleared
// opens; the first always does. Nothing is ever locked again. A stage whose
// file could not be loaded is stepped over: it never opens, and the stage
// after it follows the one before it.
void ApplyUnlockRule(const Veltrane::StageTable& table);

// The first open stage not yet cleared; the last open one once every open
// stage is cleared; (0, 0) when none is open.
StagePosition FirstOpenStage(const Veltrane::StageTable& table);

}  // namespace content
