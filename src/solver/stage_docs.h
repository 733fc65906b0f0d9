// docs/stages.md, written from the stage table by `glintmaze-stages docs`:
// per level the idea it teaches, what each stage adds to it and the twist
// it ends on, with every stage's pieces, par, solution shape and difficulty
// figure as the verifier measures them.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "game/stage/stage_data.h"

namespace solver {

struct TableReport;

// The document for a verified table; `table` is the one the report was
// made from (its stages, in order).
void WriteStageDocs(const Veltrane::StageTable& table, const TableReport& report, std::ostream& out);

// "2 launchers, 2 turning mirrors, a slider with a block": what a stage
// holds, from its data.
std::string DescribePieces(const Veltrane::StageData& stage);

// Verifies the table below `assetsDir` and writes the document to `file`;
// false, with a message on `err`, when it cannot be written.
bool WriteStageDocsFile(const std::filesystem::path& assetsDir, const std::filesystem::path& file, std::ostream& err);

}  // namespace solver
