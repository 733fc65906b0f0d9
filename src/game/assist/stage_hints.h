// The shortest-path side table behind hints and par, one entry per stage,
// made by `glintmaze-stages par` into Resources/Stage/StageHints.json.
//
// A stage's state is the step each of its carriers stands at; a carrier
// comes back to its first pose after `period` steps, and taps on different
// carriers commute. So the fewest taps from a state c to a solved state s
// are sum_i ((s_i - c_i) mod period_i), and the next tap of a shortest path
// from c goes to a carrier whose term is not zero for the cheapest s. The
// table lists, per stage, its carriers (as places in the stage manager's
// carrier list), their periods, every solved state and the par (the fewest
// taps from the start, all steps 0).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Veltrane {

struct StageHintEntry {
  int level = 0;  // zero-based
  int stage = 0;  // zero-based
  std::string key;
  // The searched carriers, as places in the stage manager's carrier list.
  std::vector<int> carriers;
  std::vector<int> periods;
  // Every solved state, one step per searched carrier.
  std::vector<std::vector<uint8_t>> solved;
  // Fewest taps from the start; -1 when the stage has no solution.
  int par = -1;
};

// The next tap of a shortest path: `carrier` indexes the entry's carriers
// (-1 when there is none to make), `taps` the taps still needed (0: solved
// already, -1: no solved state is reachable).
struct HintStep {
  int carrier = -1;
  int taps = -1;
};

class StageHints {
 public:
  // The table shipped with the game, read on first use; an empty table
  // (with a warning) when the file is missing or broken.
  static const StageHints& Shipped();
  // Reads a table; null (with a warning) when the file does not parse.
  static std::shared_ptr<StageHints> Load(const std::filesystem::path& file);
  static std::shared_ptr<StageHints> Parse(const std::string& text);
  std::string ToJson() const;

  const std::vector<StageHintEntry>& entries() const { return m_entries; }
  void Add(StageHintEntry entry) { m_entries.push_back(std::move(entry)); }
  const StageHintEntry* Find(const std::string& key) const;
  const StageHintEntry* At(int level, int stage) const;

  // `state` holds one step per entry carrier, taken modulo its period.
  // Of equally cheap solved states the first listed wins, and of its
  // carriers the first that still needs a tap, so one state always gets
  // the same answer.
  static HintStep Next(const StageHintEntry& entry, const std::vector<int>& state);

 private:
  std::vector<StageHintEntry> m_entries;
};

// The par of the stage at (level, stage), zero-based; -1 when unknown.
int ParFor(int level, int stage);
// "Par 4", or "Best 5 / Par 4" once the player has a best; empty when the
// stage has no par.
std::string ParLabelText(int level, int stage);

}  // namespace Veltrane
