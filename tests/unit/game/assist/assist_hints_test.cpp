// The hint table: the next tap of a shortest way from any state, and the
// table file's checks.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "game/assist/stage_hints.h"

namespace {

using Veltrane::StageHintEntry;
using Veltrane::StageHints;

StageHintEntry Entry(std::vector<int> periods, std::vector<std::vector<uint8_t>> solved) {
  StageHintEntry e;
  e.key = "k";
  for (size_t i = 0; i < periods.size(); ++i) e.carriers.push_back(static_cast<int>(i));
  e.periods = std::move(periods);
  e.solved = std::move(solved);
  return e;
}

// From every state of a small stage, following the hints reaches a solved
// state in exactly the fewest taps there are, counted by brute force.
TEST(StageHints, FollowingHintsFromAnyStateTakesTheFewestTaps) {
  const StageHintEntry e = Entry({4, 2, 4}, {{3, 1, 0}, {1, 0, 2}, {0, 1, 3}});
  std::vector<int> state(3);
  for (state[0] = 0; state[0] < 4; ++state[0])
    for (state[1] = 0; state[1] < 2; ++state[1])
      for (state[2] = 0; state[2] < 4; ++state[2]) {
        int fewest = 1 << 20;
        for (const auto& s : e.solved) {
          int cost = 0;
          for (size_t i = 0; i < 3; ++i) cost += ((s[i] - state[i]) % e.periods[i] + e.periods[i]) % e.periods[i];
          fewest = std::min(fewest, cost);
        }
        std::vector<int> c = state;
        int taps = 0;
        for (;;) {
          const Veltrane::HintStep h = StageHints::Next(e, c);
          ASSERT_EQ(h.taps, fewest - taps) << "taps still needed";
          if (h.taps == 0) break;
          ASSERT_GE(h.carrier, 0);
          ++c[static_cast<size_t>(h.carrier)];
          ASSERT_LE(++taps, fewest);
        }
        EXPECT_EQ(taps, fewest);
      }
}

TEST(StageHints, AnswersTheSameForTheSameStateAndWrapsSteps) {
  const StageHintEntry e = Entry({4, 4}, {{0, 2}, {2, 0}});
  // Both cost two from the start: the first listed wins, its first carrier
  // that still needs a tap is carrier 1.
  const Veltrane::HintStep a = StageHints::Next(e, {0, 0});
  EXPECT_EQ(a.carrier, 1);
  EXPECT_EQ(a.taps, 2);
  const Veltrane::HintStep b = StageHints::Next(e, {0, 0});
  EXPECT_EQ(b.carrier, a.carrier);
  // Steps past a whole round (and undone ones below zero) wrap.
  EXPECT_EQ(StageHints::Next(e, {4, 6}).taps, 0);
  EXPECT_EQ(StageHints::Next(e, {-2, 0}).taps, 0);
  // Going round the other way is never shorter: 3 -> 0 is one tap.
  EXPECT_EQ(StageHints::Next(e, {0, 3}).taps, 3);
  EXPECT_EQ(StageHints::Next(e, {3, 0}).taps, 3);
}

TEST(StageHints, ATableWithoutASolvedStateHasNoWay) {
  const Veltrane::HintStep h = StageHints::Next(Entry({2}, {}), {0});
  EXPECT_EQ(h.taps, -1);
  EXPECT_EQ(h.carrier, -1);
}

TEST(StageHints, TheFileRoundTripsAndBrokenEntriesAreRefused) {
  StageHints table;
  StageHintEntry e = Entry({4, 2}, {{1, 0}, {3, 1}});
  e.level = 2;
  e.stage = 7;
  e.key = "abc";
  e.par = 1;
  table.Add(e);
  const auto back = StageHints::Parse(table.ToJson());
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->At(2, 7), nullptr);
  EXPECT_EQ(back->At(2, 7), back->Find("abc"));
  EXPECT_EQ(back->Find("abc")->solved, e.solved);
  EXPECT_EQ(back->Find("abc")->periods, e.periods);
  EXPECT_EQ(back->ToJson(), table.ToJson());
  EXPECT_EQ(back->At(2, 6), nullptr);

  const char* broken[] = {
      "not json",
      R"({"stages": 3})",
      // A step beyond its carrier's period.
      R"({"stages": [{"level":0,"stage":0,"key":"a","par":1,"carriers":[0],"periods":[2],"solved":["2"]}]})",
      // A state of the wrong length.
      R"({"stages": [{"level":0,"stage":0,"key":"a","par":1,"carriers":[0],"periods":[2],"solved":["01"]}]})",
      // Carriers and periods that do not pair up.
      R"({"stages": [{"level":0,"stage":0,"key":"a","par":1,"carriers":[0,1],"periods":[2],"solved":[]}]})",
      R"({"stages": [{"level":0,"stage":0,"par":1,"carriers":[],"periods":[],"solved":[]}]})",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    engine::LogCapture log;
    EXPECT_EQ(StageHints::Parse(text), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

}  // namespace
