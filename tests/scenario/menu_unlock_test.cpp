// The unlock rule the menu applies at every start, and the debug window's
// record operations, on the shipped stage table.
#include <gtest/gtest.h>

#include <functional>

#include "menu_fixture.h"

namespace menu_test {
namespace {

// The tests set up records through UserDataManager's static calls, start the menu with OpenMenu so
// that its unlock rule runs, and then compare what the records say. Locks and Picture write the
// same text grid, one from the live records and one from a list of open stages, so a failure
// prints two pictures that can be laid side by side. Record gives the state in memory and OnDisk
// the saved one, and several checks read the disk to prove that a change was saved.
class MenuUnlockTest : public MenuTest {
 public:
  // Every record's lock as a 10 x 10 picture, '.' open and '#' locked.
  std::string Locks() {
    std::string out;
    for (int l = 0; l < 10; ++l) {
      for (int s = 0; s < 10; ++s) out += Record(l, s)->isLock ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  // Builds the expected grid in the same row order and with the same line ends as Locks, since the
  // two strings are compared whole. Pairs are zero-based level and stage: {1, 0} puts a '.' at the
  // start of the second row.
  static std::string Picture(std::initializer_list<std::pair<int, int>> open) {
    std::string out;
    for (int l = 0; l < 10; ++l) {
      for (int s = 0; s < 10; ++s) {
        bool isOpen = false;
        for (const auto& o : open) isOpen = isOpen || (o.first == l && o.second == s);
        out += isOpen ? '.' : '#';
      }
      out += '\n';
    }
    return out;
  }
  // Both calls are needed for an open, cleared stage: marking the clear leaves the lock as it was,
  // which the last case of the next test relies on.
  void Clear(int l, int s) {
    UserDataManager::UnlockStage(StageAt(l, s));
    UserDataManager::MarkedClearFlag(StageAt(l, s));
  }
};

TEST_F(MenuUnlockTest, EachMenuStartOpensTheStagesAfterClearedOnesAndNeverLocksAgain) {
  const struct {
    const char* what;
    std::function<void(MenuUnlockTest&)> records;
    std::string locks;
  } cases[] = {
      {"nothing cleared", [](MenuUnlockTest&) {}, Picture({{0, 0}})},
      {"the last stage of level 1 opens level 2's first",
       [](MenuUnlockTest& t) { t.Clear(0, 9); }, Picture({{0, 0}, {0, 9}, {1, 0}})},
      {"a chain of clears opens one past its end",
       [](MenuUnlockTest& t) {
         for (int s = 0; s < 3; ++s) t.Clear(0, s);
       },
       Picture({{0, 0}, {0, 1}, {0, 2}, {0, 3}})},
      {"an open stage whose predecessor is not cleared stays open",
       [](MenuUnlockTest& t) { UserDataManager::UnlockStage(t.StageAt(4, 6)); }, Picture({{0, 0}, {4, 6}})},
      {"a cleared stage that was locked still opens its successor",
       [](MenuUnlockTest& t) { UserDataManager::MarkedClearFlag(t.StageAt(9, 8)); }, Picture({{0, 0}, {9, 9}})},
  };
  // Resetting all hundred records keeps one case from leaking into the next. The second OpenMenu
  // is the one under test: it applies the rule to what the case wrote.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenMenu();
    for (int l = 0; l < 10; ++l)
      for (int s = 0; s < 10; ++s) UserDataManager::ResetRecord(StageAt(l, s));
    c.records(*this);
    OpenMenu();
    EXPECT_EQ(Locks(), c.locks);
    // The picture was made from memory, so this checks that the menu also saved the locks it
    // opened.
    for (int l = 0; l < 10; ++l)
      for (int s = 0; s < 10; ++s)
        ASSERT_EQ(OnDisk<StageInfo>(StageAt(l, s)->saveKey).isLock, Record(l, s)->isLock) << l << "-" << s;
  }
}

// A level counts as open once any stage in it is, and shows its progress.
TEST_F(MenuUnlockTest, TheLevelButtonsCountWhatTheRecordsSay) {
  OpenMenu();
  // All ten stages cleared give the count "10" and a slider at 10/10 = 1.
  for (int s = 0; s < 10; ++s) {
    Clear(0, s);
    UserDataManager::MarkedPlayFlag(StageAt(0, s));
  }
  UserDataManager::UnlockStage(StageAt(2, 4));  // level 3: a later stage open, the first locked
  UserDataManager::ResetRecord(StageAt(1, 0));  // the menu's rule opens it again
  OpenMenu();
  Tap("PlayButton");
  const auto buttons = LevelButtons();
  const LevelButton* done = buttons[0]->GetComponent<LevelButton>();
  EXPECT_EQ(done->clearCountText()->text(), "10");
  EXPECT_FLOAT_EQ(done->clearRateSlider()->value(), 1.f);
  EXPECT_TRUE(done->clearIcon()->activeSelf());
  EXPECT_FALSE(done->newIcon()->gameObject()->activeSelf());
  // Zero-based: index 1 is open because clearing (0, 9) opens (1, 0), index 2 only through its
  // stage (2, 4). Neither has a clear, hence "0" and the new icon.
  for (int level : {1, 2}) {
    const LevelButton* open = buttons[static_cast<size_t>(level)]->GetComponent<LevelButton>();
    SCOPED_TRACE(level);
    EXPECT_TRUE(open->IsActive());
    EXPECT_EQ(open->Level(), level);
    EXPECT_EQ(open->clearCountText()->text(), "0");
    EXPECT_TRUE(open->newIcon()->gameObject()->activeSelf());
    EXPECT_FALSE(open->clearIcon()->activeSelf());
  }
  EXPECT_FALSE(buttons[3]->GetComponent<LevelButton>()->IsActive());
}

// Unlock-all makes every record open, played and cleared; reset-play and a
// new start give the save data of a fresh install, settings untouched.
TEST_F(MenuUnlockTest, TheDebugButtonsUnlockEverythingAndResetToAFreshInstall) {
  Launch().debug = true;
  OpenMenu();
  // Reads the disk anew at each call, so despite its name it also serves for the snapshots after
  // unlocking and after the reset.
  const auto fresh = [&] {
    std::vector<StageInfo> out;
    for (int l = 0; l < 10; ++l)
      for (int s = 0; s < 10; ++s) out.push_back(OnDisk<StageInfo>(StageAt(l, s)->saveKey));
    return out;
  };
  // Taken after a menu start, so the first stage is already open in it. The reset must be followed
  // by another OpenMenu before the two can match.
  const std::vector<StageInfo> freshRecords = fresh();
  UserDataManager::SetCameraXReverseEnabled(true);
  const UserData settings = OnDisk<UserData>("UserData");

  Tap("DebugButton");
  Tap("DebugUnlockAllStageButton");
  for (int l = 0; l < 10; ++l) {
    for (int s = 0; s < 10; ++s) {
      const StageInfo r = OnDisk<StageInfo>(StageAt(l, s)->saveKey);
      ASSERT_TRUE(!r.isLock && r.isPlay && r.isClear) << l << "-" << s;
    }
  }
  const std::vector<StageInfo> unlocked = fresh();
  Tap("DebugResetStageLockButton");
  EXPECT_EQ(fresh(), unlocked) << "resetting the lock changes no record";

  Tap("DebugResetStagePlayButton");
  EXPECT_FALSE(OnDisk<UserData>("UserData").existUserData);
  EXPECT_FALSE(Record(0, 0)->isPlay);
  OpenMenu();
  EXPECT_EQ(fresh(), freshRecords);
  // The settings were read before the reset; only the flag is set by hand, as the new menu start
  // is expected to turn it on again.
  UserData want = settings;
  want.existUserData = true;
  EXPECT_EQ(OnDisk<UserData>("UserData"), want);
}

}  // namespace
}  // namespace menu_test
