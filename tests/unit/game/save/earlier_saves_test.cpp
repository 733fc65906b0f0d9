// Saves written by an earlier build (OpenSSL's AES at the time) stay the
// player's progress: they read back, and writing the same records again
// gives the same bytes, so old and new files are one format.
#include <gtest/gtest.h>

#include <string>

#include "game/save/save_records.h"
#include "save_fixture.h"

namespace {

using namespace save_test;
using Veltrane::StageInfo;
using Veltrane::UserData;

const fs::path kEarlier = fs::path(GLINTMAZE_TEST_FIXTURES_DIR) / "saves" / "level1-two-cleared";

using EarlierSaves = SaveTest;

TEST_F(EarlierSaves, ReadBackAndRewriteByteForByte) {
  fs::create_directories(saveDir());
  for (const std::string& name : FilesUnder(kEarlier)) fs::copy_file(kEarlier / name, saveDir() / name);

  ASSERT_TRUE(bank().Load<UserData>("UserData"));
  EXPECT_TRUE(bank().Get<UserData>("UserData")->existUserData);
  struct Expected {
    const char* key;
    bool isPlay, isClear, isLock;
  } stages[] = {
      {"0fcctghfqekmuz4", true, true, false},
      {"147wwf7etg9ed5j", true, true, false},
      {"ucezh0qd2s93j2z", false, false, false},
  };
  for (const Expected& e : stages) {
    ASSERT_TRUE(bank().Load<StageInfo>(e.key)) << e.key;
    const auto info = bank().Get<StageInfo>(e.key);
    EXPECT_EQ(info->isPlay, e.isPlay) << e.key;
    EXPECT_EQ(info->isClear, e.isClear) << e.key;
    EXPECT_EQ(info->isLock, e.isLock) << e.key;
  }

  // Written again from what was read, every file comes out as it was.
  for (const std::string& name : FilesUnder(kEarlier)) fs::remove(saveDir() / name);
  bank().SaveAll();
  ASSERT_EQ(FilesUnder(saveDir()), FilesUnder(kEarlier));
  for (const std::string& name : FilesUnder(kEarlier))
    EXPECT_EQ(ReadBytes(saveDir() / name), ReadBytes(kEarlier / name)) << name;
}

}  // namespace
