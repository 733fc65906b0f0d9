// docs/stages.md, written from the stage table by `glintmaze-stages docs`:
// per level the idea it teaches, what each stage adds to it and the twist
// it ends on, with every stage's pieces, par, solution shape and difficulty
// figure as the verifier measures them.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace solver {

struct TableReport;

// The document for a verified table; `table` is the one the report was
// made from (its stages, in order).
void WriteStageDocs(const TableReport& report, std::ostream& out);

// Verifies the table below `assetsDir` and writes the document to `file`;
// false, with a message on `err`, when it cannot be written.
bool WriteStageDocsFile(const std::filesystem::path& assetsDir, const std::filesystem::path& file, std::ostream& err);

}  // namespace solver
