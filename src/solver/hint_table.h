// Builds the hint and par side table (Veltrane::StageHints) from the stage
// table: for every stage, its carriers' periods, every solved state of its
// whole state space and its par. `glintmaze-stages par` writes it to
// Resources/Stage/StageHints.json; a test checks the committed file
// against what the stage files give now.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "game/assist/stage_hints.h"
#include "game/stage/stage_data.h"

namespace solver {

class StageWorld;

// A stage's entry; `ok` false (with `why`) when it cannot be searched.
Veltrane::StageHintEntry BuildHintEntry(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage,
                                        int level, int stageIndex, bool& ok, std::string& why);

// Every stage of the table, in table order; with `out`, one line per
// stage ("1-1 par 2, 5 solved of 16 states"). Answers false when a stage
// could not be searched (its entry is then left out).
bool BuildHintTable(const Veltrane::StageTable& table, Veltrane::StageHints& hints, std::ostream* out);

// The table's file below an assets directory.
std::filesystem::path HintTablePath(const std::filesystem::path& assetsDir);

}  // namespace solver
