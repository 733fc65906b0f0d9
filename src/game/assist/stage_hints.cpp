/*
 * Turns hint text into checked entries and answers from them which carrier to tap next and what
 * the par is. Load reads a file and hands its text to Parse, which accepts a table only when every
 * entry passes ReadEntry. Shipped keeps one such table for the whole run, and ParFor and
 * ParLabelText look their stage up in it. Next relies on the sizes and ranges that ReadEntry
 * enforces, so entries put in through Add must keep the same rules.
 */
#include "game/assist/stage_hints.h"

#include "game/assist/assist_records.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "game/stage/assets_dir.h"
#include "game/stage/json_document.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

using Json = nlohmann::json;

// Steps are written one digit each; the solver's periods stay far below.
constexpr int kMaxPeriod = 9;

// On failure `out` may already hold the values read before the bad one, so the caller has to drop
// the entry.
bool ReadInts(const Json& j, const char* name, std::vector<int>& out) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_array()) return false;
  for (const Json& v : *it) {
    if (!v.is_number_integer()) return false;
    out.push_back(v.get<int>());
  }
  return true;
}

bool ReadEntry(const Json& j, StageHintEntry& e) {
  if (!j.is_object()) return false;
  const auto level = j.find("level"), stage = j.find("stage"), key = j.find("key"), par = j.find("par"),
             solved = j.find("solved");
  if (level == j.end() || !level->is_number_integer() || stage == j.end() || !stage->is_number_integer() ||
      key == j.end() || !key->is_string() || par == j.end() || !par->is_number_integer() || solved == j.end() ||
      !solved->is_array())
    return false;
  e.level = level->get<int>();
  e.stage = stage->get<int>();
  e.key = key->get<std::string>();
  e.par = par->get<int>();
  if (!ReadInts(j, "carriers", e.carriers) || !ReadInts(j, "periods", e.periods)) return false;
  // One index names the same carrier in both lists, so their lengths must match.
  if (e.carriers.size() != e.periods.size()) return false;
  // A period of at least 1 keeps the modulo in Next from dividing by zero; at most 9 keeps each
  // step a single digit.
  for (int p : e.periods)
    if (p < 1 || p > kMaxPeriod) return false;
  for (const Json& s : *solved) {
    if (!s.is_string()) return false;
    const std::string digits = s.get<std::string>();
    // Next reads one step per period without a bounds check, so a shorter state must not get
    // through.
    if (digits.size() != e.periods.size()) return false;
    std::vector<uint8_t> state;
    for (size_t i = 0; i < digits.size(); ++i) {
      const int d = digits[i] - '0';
      // Period 3 accepts '0' to '2'; a character below '0' gives a negative d and is refused as
      // well.
      if (d < 0 || d >= e.periods[i]) return false;
      state.push_back(static_cast<uint8_t>(d));
    }
    e.solved.push_back(std::move(state));
  }
  return true;
}

}  // namespace

std::shared_ptr<StageHints> StageHints::Parse(const std::string& text) {
  // The false turns exceptions off: bad text comes back as a discarded value, which the test below
  // catches.
  const Json j = Json::parse(text, nullptr, false);
  const auto stages = j.is_object() ? j.find("stages") : j.end();
  if (j.is_discarded() || !j.is_object() || stages == j.end() || !stages->is_array()) {
    DebugLog::WarningLog("Warning - StageHints::Parse() - Hint table is broken...");
    return nullptr;
  }
  auto table = std::make_shared<StageHints>();
  for (const Json& s : *stages) {
    StageHintEntry e;
    if (!ReadEntry(s, e)) {
      DebugLog::WarningLog("Warning - StageHints::Parse() - Hint entry is broken...");
      // One bad entry rejects the whole table, so a caller never sees a partly read one.
      return nullptr;
    }
    table->m_entries.push_back(std::move(e));
  }
  return table;
}

std::shared_ptr<StageHints> StageHints::Load(const std::filesystem::path& file) {
  std::string text, why;
  if (!json_io::ReadTextFile(file, text, why)) {
    DebugLog::WarningLog("Warning - StageHints::Load() - Hint table is missing...");
    return nullptr;
  }
  return Parse(text);
}

const StageHints& StageHints::Shipped() {
  // Initialised once, on the first call; a failed load leaves the empty table in place until the
  // program ends, with no second try.
  static const std::shared_ptr<StageHints> table = [] {
    auto t = Load(AssetsDirectory() / "Resources" / "Stage" / "StageHints.json");
    return t ? t : std::make_shared<StageHints>();
  }();
  return *table;
}

std::string StageHints::ToJson() const {
  // One stage per line, so a changed stage shows as one changed line.
  std::string out = "{\"stages\": [\n";
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const StageHintEntry& e = m_entries[i];
    Json j = Json::object();
    j["level"] = e.level;
    j["stage"] = e.stage;
    j["key"] = e.key;
    j["par"] = e.par;
    j["carriers"] = e.carriers;
    j["periods"] = e.periods;
    Json solved = Json::array();
    for (const auto& state : e.solved) {
      std::string digits;
      for (uint8_t d : state) digits.push_back(static_cast<char>('0' + d));
      solved.push_back(digits);
    }
    j["solved"] = solved;
    // JSON allows no trailing comma, so the last entry goes without one.
    out += "  " + j.dump() + (i + 1 < m_entries.size() ? ",\n" : "\n");
  }
  out += "]}\n";
  return out;
}

// The pointer leads into m_entries, so a later Add may leave it dangling. Of entries with the same
// key the first wins.
const StageHintEntry* StageHints::Find(const std::string& key) const {
  for (const StageHintEntry& e : m_entries)
    if (e.key == key) return &e;
  return nullptr;
}

const StageHintEntry* StageHints::At(int level, int stage) const {
  for (const StageHintEntry& e : m_entries)
    if (e.level == level && e.stage == stage) return &e;
  return nullptr;
}

// Sums, for each solved state, the forward steps every carrier still needs, and keeps the
// cheapest. With periods {4, 3}, state {3, 1} and solved {1, 1}, carrier 0 needs 2 taps (3 to 0 to
// 1) and carrier 1 none, so the answer is carrier 0 with 2 taps.
HintStep StageHints::Next(const StageHintEntry& entry, const std::vector<int>& state) {
  HintStep best;
  const size_t n = entry.periods.size();
  int bestCost = std::numeric_limits<int>::max();
  const std::vector<uint8_t>* target = nullptr;
  for (const auto& s : entry.solved) {
    int cost = 0;
    for (size_t i = 0; i < n; ++i) {
      const int p = entry.periods[i];
      // A carrier missing from `state` counts as step 0. Adding p before the second modulo brings
      // a negative remainder into range: -1 with period 4 becomes 3.
      const int c = i < state.size() ? ((state[i] % p) + p) % p : 0;
      cost += ((s[i] - c) % p + p) % p;
    }
    if (cost < bestCost) {
      bestCost = cost;
      target = &s;
    }
  }
  if (!target) return best;
  best.taps = bestCost;
  // At cost 0 the loop does not run, which leaves carrier at -1 beside taps 0.
  for (size_t i = 0; i < n && bestCost > 0; ++i) {
    const int p = entry.periods[i];
    const int c = i < state.size() ? ((state[i] % p) + p) % p : 0;
    if ((*target)[i] != c) {
      best.carrier = static_cast<int>(i);
      break;
    }
  }
  return best;
}

int ParFor(int level, int stage) {
  const StageHintEntry* e = StageHints::Shipped().At(level, stage);
  return e ? e->par : -1;
}

std::string ParLabelText(int level, int stage) {
  const StageHintEntry* entry = StageHints::Shipped().At(level, stage);
  if (!entry || entry->par < 0) return {};
  const int best = AssistRecords::BestTaps(entry->key);
  const std::string par = "Par " + std::to_string(entry->par);
  // A negative best means none is recorded, so the par stands alone.
  return best >= 0 ? "Best " + std::to_string(best) + " / " + par : par;
}

}  // namespace Veltrane
