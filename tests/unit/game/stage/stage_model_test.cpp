/*
 * Pins down the default values of the stage records and how a stage table finds stages by flat
 * index or by level and stage index. Table tests build their data with MakeTable, whose
 * position-based keys let KeyOf show as text which stage a lookup returned. Where diagnostics
 * matter, a LogCapture is created before the lookups, and the number and wording of the captured
 * lines are compared, so rewording a warning in the table breaks these tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "engine/core/log.h"
#include "game/stage/stage_data.h"

namespace {

using namespace Veltrane;

// Stage files store these as signed 32-bit integers; the values themselves
// are pinned by the stage-file fixture.
static_assert(std::is_same_v<std::underlying_type_t<OBJECT_KIND>, int32_t>);
// Checked at compile time, so a changed underlying type stops this test from building instead of
// failing when it runs.
static_assert(std::is_same_v<std::underlying_type_t<LaserTypes::LASER_TYPE>, int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<PlacementRotateTableContainer::POSITION_DIR>, int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<PlayerCameraTypes::CAMERA_DISTANCE_TYPE>, int32_t>);

TEST(StageModel, FreshRecordsHoldTheirDefaults) {
  // A const object without an initializer compiles only if its type supplies its own defaults, so
  // this declaration is itself part of the check.
  const ObjectParam p;
  for (const engine::Vector3& v : {p.vector1, p.vector2, p.vector3, p.vector4, p.vector5, p.vector6})
    EXPECT_EQ(v, engine::Vector3(0.f));
  for (int32_t i : {p.int1, p.int2, p.int3, p.int4, p.int5, p.int6, p.int7, p.int8, p.int9, p.int10, p.int11, p.int12})
    EXPECT_EQ(i, 0);
  // A launcher handed such a record reads int1 as its colour: red.
  EXPECT_EQ(static_cast<LaserTypes::LASER_TYPE>(p.int1), LaserTypes::RED);

  // The launcher's own default differs from what a zeroed record gives: int1 of 0 reads as RED,
  // while an unfilled launcher is BLUE.
  EXPECT_EQ(PlacementLaserLauncher().laserType, LaserTypes::BLUE);
  EXPECT_EQ(PlacementLaserLauncher().position, engine::Vector3(0.f));
  EXPECT_EQ(PlacementLaserLauncher().rotation, engine::Vector3(0.f));

  const PlacementMoveContainer move;
  EXPECT_EQ(move.childObjectKind, OBJECT_KIND::_NONE);
  EXPECT_EQ(move.childParam, nullptr);
  EXPECT_EQ(move.startPoint, engine::Vector3(0.f));
  EXPECT_EQ(move.endPoint, engine::Vector3(0.f));

  const PlacementRotateContainer rotate;
  EXPECT_EQ(rotate.childObjectKind, OBJECT_KIND::_NONE);
  EXPECT_EQ(rotate.childParam, nullptr);

  const PlacementRotateTableContainer::ChildObjectParam child;
  EXPECT_EQ(child.childObjectKind, OBJECT_KIND::_NONE);
  // This _NONE belongs to the table container, not to OBJECT_KIND.
  EXPECT_EQ(child.positionDir, PlacementRotateTableContainer::_NONE);
  EXPECT_EQ(child.childParam, nullptr);
  EXPECT_TRUE(PlacementRotateTableContainer().childObjectParams.empty());

  const StageData stage;
  EXPECT_EQ(stage.cameraType, PlayerCameraTypes::NEAR);
  EXPECT_EQ(stage.offsetPosition, engine::Vector3(0.f));
  EXPECT_EQ(stage.rotate, engine::Vector3(0.f));
  EXPECT_TRUE(stage.saveKey.empty());
}

// A table whose levels hold the given numbers of stages; each stage's key
// says where it sits ("L-S").
StageTable MakeTable(std::initializer_list<int> stageCounts) {
  StageTable table;
  table.Initialize();
  int levelIndex = 0;
  for (int count : stageCounts) {
    // The reference is used only until the next emplace_back, so growth of the container cannot
    // leave it dangling.
    LevelData& level = table.level.emplace_back();
    // A count of 0 still leaves an empty level behind, so {3, 0, 2} yields keys 0-0 to 0-2, then
    // 2-0 and 2-1.
    for (int s = 0; s < count; ++s) {
      auto stage = std::make_shared<StageData>();
      stage->saveKey = std::to_string(levelIndex) + "-" + std::to_string(s);
      level.stageData.push_back(stage);
    }
    ++levelIndex;
  }
  return table;
}

// Mapping null to "none" lets misses share the expected-string column with hits and avoids
// dereferencing an empty pointer.
std::string KeyOf(const std::shared_ptr<StageData>& s) { return s ? s->saveKey : "none"; }

TEST(StageTable, FlatIndexWalksTheLevelsInOrder) {
  const StageTable full = MakeTable({10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
  // Uneven levels show that the real stage counts are used: index 3 passes the three stages of
  // level 0 and the empty level 1, landing on 2-0. Index 5 equals the total, so it is the first
  // miss.
  const StageTable gappy = MakeTable({3, 0, 2});
  struct Case {
    const StageTable* table;
    int index;
    const char* expected;
  };
  const Case cases[] = {
      {&full, 0, "0-0"},   {&full, 9, "0-9"},    {&full, 10, "1-0"},  {&full, 99, "9-9"}, {&full, 100, "none"},
      {&gappy, 2, "0-2"},  {&gappy, 3, "2-0"},   {&gappy, 4, "2-1"},  {&gappy, 5, "none"},
  };
  engine::LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(KeyOf(c.table->GetStageDataByIndex(c.index)), c.expected) << c.index;
  // Past the end is a quiet "none".
  EXPECT_TRUE(log.lines().empty());

  // A negative index does warn, unlike one past the end, so this must follow the empty-log check
  // above. The count and the total size together rule out any extra line.
  EXPECT_EQ(full.GetStageDataByIndex(-1), nullptr);
  EXPECT_EQ(log.Count("Warning - StageTable::GetStageDataByIndex() - Index is out of range..."), 1);
  EXPECT_EQ(log.lines().size(), 1u);

  // A table that was never initialized must also answer with null.
  EXPECT_EQ(StageTable().GetStageDataByIndex(0), nullptr);
}

TEST(StageTable, ExistenceChecks) {
  const StageTable table = MakeTable({10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
  EXPECT_TRUE(table.ExistLevelData(0));
  EXPECT_TRUE(table.ExistLevelData(9));
  EXPECT_FALSE(table.ExistLevelData(10));
  EXPECT_FALSE(table.ExistLevelData(-1));

  EXPECT_TRUE(table.ExistStageData(0, 0));
  EXPECT_TRUE(table.ExistStageData(9, 9));
  EXPECT_FALSE(table.ExistStageData(0, -1));
  EXPECT_FALSE(table.ExistStageData(-1, 0));
  EXPECT_FALSE(table.ExistStageData(10, 0));
  // Level 3 exists, but its last stage is 9, so 10 is the first index to fail.
  EXPECT_FALSE(table.ExistStageData(3, 10));

  const StageTable gappy = MakeTable({3, 0, 2});
  // A level without stages still exists, so a true answer here does not promise that stage 0 can
  // be fetched.
  EXPECT_TRUE(gappy.ExistLevelData(1));
  EXPECT_FALSE(gappy.ExistStageData(1, 0));
}

TEST(StageTable, TwoIndexLookupWarnsAboutTheIndexThatMisses) {
  const StageTable table = MakeTable({10, 10, 10, 10});
  engine::LogCapture log;
  EXPECT_EQ(KeyOf(table.GetStageDataByIndex(3, 9)), "3-9");
  EXPECT_EQ(KeyOf(table.GetStageDataByIndex(2, 0)), "2-0");
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(table.GetStageDataByIndex(3, 12), nullptr);
  // ASSERT rather than EXPECT, because the next lines index into the captured log and must not run
  // if it is empty.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text, "Warning - StageTable::GetStageDataByIndex() - StageIndex is out of range...");

  // Drops the line already checked, so the following three misses sit at positions 0 to 2 in call
  // order.
  log.Clear();
  EXPECT_EQ(table.GetStageDataByIndex(3, -1), nullptr);
  EXPECT_EQ(table.GetStageDataByIndex(4, 0), nullptr);
  EXPECT_EQ(table.GetStageDataByIndex(-1, 0), nullptr);
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].text, "Warning - StageTable::GetStageDataByIndex() - StageIndex is out of range...");
  EXPECT_EQ(log.lines()[1].text, "Warning - StageTable::GetStageDataByIndex() - LevelIndex is out of range...");
  EXPECT_EQ(log.lines()[2].text, "Warning - StageTable::GetStageDataByIndex() - LevelIndex is out of range...");
}

TEST(StageTable, ClearEmptiesLevelsAndInitializeStartsOver) {
  StageTable table = MakeTable({2, 3});
  // Copies the shared pointer, so this test holds its own reference when the table lets go of the
  // stage.
  const auto kept = table.level[1].stageData[0];
  table.Clear();
  EXPECT_TRUE(table.level.empty());
  // The stages themselves live on with whoever still holds them.
  EXPECT_EQ(kept->saveKey, "1-0");

  // Refills the table so that Initialize has a level to discard; on an already empty table the
  // check would prove nothing.
  table = MakeTable({1});
  table.Initialize();
  EXPECT_TRUE(table.level.empty());
  EXPECT_FALSE(table.ExistLevelData(0));
}

}  // namespace
