// Damage the save files can meet on a real device: a process killed in the
// middle of a save, and files that are truncated, garbled, empty, written
// under another key or plain garbage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/save/save_records.h"
#include "game/save/user_data_manager.h"
#include "save_fixture.h"
#include "support/world.h"

namespace {

using namespace save_test;
using Veltrane::StageInfo;
using Veltrane::UserData;

using SaveRobustness = SaveTest;

// The parent's loop in the test below spells these keys out again, so the two lists have to change
// together.
const std::vector<std::string> kStageKeys = {"a1b2c3d4e5f6g7h", "q9w8e7r6t5y4u3i", "z0x9c8v7b6n5m4l"};

// The child: rewrites every record with ever-changing values until killed.
[[noreturn]] void SaveForever(DataBank& bank, int readyFd) {
  // The child leaves only through _exit or the kill. Returning or throwing would run the rest of
  // the test in the forked copy, and its fixture would delete the directory the parent still uses.
  // Codes 3 and 4 tell an exception from a failed pipe write.
  try {
    auto user = bank.Get<UserData>("UserData");
    std::vector<std::shared_ptr<StageInfo>> stages;
    for (const auto& k : kStageKeys) stages.push_back(bank.Get<StageInfo>(k));
    // The bits of n drive the flags. For n = 5 isPlayBGM is true and isCameraXReverse false;
    // stages 0 and 2 get isPlay, and only stage 1 gets haveStarConfetti.
    for (unsigned n = 1;; ++n) {
      user->isPlayBGM = n & 1;
      user->isCameraXReverse = n & 2;
      bank.Save("UserData");
      for (size_t i = 0; i < stages.size(); ++i) {
        stages[i]->isPlay = (n >> i) & 1;
        stages[i]->haveStarConfetti = (n >> (i + 1)) & 1;
        bank.Save(kStageKeys[i]);
      }
      // The byte goes out once all four records have been saved, so the kill lands in a later
      // round of saves.
      if (n == 1) {
        const char byte = 1;
        if (::write(readyFd, &byte, 1) != 1) ::_exit(4);
      }
    }
  } catch (...) {
    ::_exit(3);
  }
}

TEST_F(SaveRobustness, AProcessKilledWhileSavingLeavesEveryFileReadable) {
  bank().Store("UserData", std::make_shared<UserData>());
  for (const auto& k : kStageKeys) bank().Store(k, std::make_shared<StageInfo>());
  bank().SaveAll();

  std::mt19937 rng(20240607);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  bool sawChildWrites = false;
  for (int round = 0; round < 200; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      SaveForever(bank(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies before sending its byte makes
    // this read return 0 instead of blocking.
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waiting for the child's end also means that nobody writes while the files are read below.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started) << "the saving child failed before its first round, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own: " << status;

    DataBank& parent = bank();
    // The cleared bank makes the loads below go to the files. What they read is also what the next
    // forked child starts from.
    parent.Clear();
    for (const std::string key : {"UserData", "a1b2c3d4e5f6g7h", "q9w8e7r6t5y4u3i", "z0x9c8v7b6n5m4l"}) {
      try {
        const bool loaded = key == "UserData" ? parent.Load<UserData>(key) : parent.Load<StageInfo>(key);
        ASSERT_TRUE(loaded) << "round " << round << ": " << key << " is gone";
      } catch (const SaveDataError& e) {
        FAIL() << "round " << round << ": " << key << " is torn: " << e.what();
      }
    }
    // The parent stored this flag as false. A child first sets it at n = 2, so seeing it true
    // proves that a save made after the ready byte was read back.
    sawChildWrites = sawChildWrites || parent.Get<UserData>("UserData")->isCameraXReverse;
  }
  EXPECT_TRUE(sawChildWrites) << "the child's saves never reached the disk";
}

// Ways a file goes bad. The first group can never be read as a record.
enum class Damage { Empty, Truncated, WrongKey, Garbage, CipheredGarbage, CutGzip, BitFlips, JsonEdit, Appended };
// Must equal the number of enumerators, since a loop below casts i % kDamageKinds to Damage.
constexpr int kDamageKinds = 9;
// Compares by declaration order: the six kinds up to CutGzip must stay in front. The i % 6 in the
// Initialize test leans on the same order.
bool AlwaysUnreadable(Damage d) { return d <= Damage::CutGzip; }

// The sealed and the compressed form of a text, made once per text.
struct Sealed {
  Bytes gzip;
  Bytes file;
};
// The reference stays valid while other texts are added, because std::map does not move its
// elements and nothing is erased here.
const Sealed& SealedForm(const std::string& json) {
  static std::map<std::string, Sealed> cache;
  auto it = cache.find(json);
  if (it == cache.end()) {
    Bytes gz = Compressor::Compress(ToBytes(json));
    it = cache.emplace(json, Sealed{gz, Cryptor::Encrypt(gz)}).first;
  }
  return it->second;
}

Bytes Damaged(Damage kind, const std::string& json, std::mt19937& rng) {
  // Gives 0 to n - 1. n must not be 0, or n - 1 wraps round to the largest size_t.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto randomBytes = [&](size_t n) {
    Bytes b(n);
    for (auto& c : b) c = static_cast<std::uint8_t>(rng());
    return b;
  };
  const Bytes& good = SealedForm(json).file;
  switch (kind) {
    case Damage::Empty: return {};
    // The new length is at most size - 1, so at least one byte is always lost.
    case Damage::Truncated: return Bytes(good.begin(), good.begin() + static_cast<long>(pick(good.size())));
    case Damage::WrongKey: {
      std::string key(32, 'k');
      for (auto& c : key) c = static_cast<char>('!' + pick(90));
      return Cryptor::Encrypt(SealedForm(json).gzip, key, Cryptor::EncryptionIV);
    }
    // About half of these are 16 to 128 bytes long in steps of 16, the others 1 to 100 bytes.
    case Damage::Garbage: return randomBytes(pick(2) ? 16 * (1 + pick(8)) : 1 + pick(100));
    case Damage::CipheredGarbage: {
      Bytes b = randomBytes(1 + pick(100));
      b[0] = static_cast<std::uint8_t>(b[0] == 0x1f ? 0x20 : b[0]);  // never a GZip magic
      return Cryptor::Encrypt(b);
    }
    case Damage::CutGzip: {
      Bytes gz = SealedForm(json).gzip;
      gz.resize(pick(gz.size()));
      return Cryptor::Encrypt(gz);
    }
    case Damage::BitFlips: {
      Bytes b = good;
      // One to three flips. Two of them can hit the same bit and cancel out, so such a file may
      // still load.
      for (size_t n = 1 + pick(3); n > 0; --n) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
      return b;
    }
    case Damage::JsonEdit: {
      std::string t = json;
      // The new character can equal the old one or leave valid JSON behind, so this kind may load
      // too.
      t[pick(t.size())] = static_cast<char>(rng());
      return Seal(t);
    }
    case Damage::Appended: {
      Bytes b = good;
      const Bytes tail = randomBytes(1 + pick(40));
      b.insert(b.end(), tail.begin(), tail.end());
      return b;
    }
  }
  return {};
}

const std::string kStageJson =
    R"({"isPlay":true,"isClear":false,"isLock":false,"haveHeartConfetti":true,"haveStarConfetti":false,)"
    R"("haveLightningConfetti":true})";
const std::string kUserJson =
    R"({"existUserData":true,"isPlaySE":false,"isPlayBGM":true,"isCameraXReverse":true,"isCameraYReverse":false,)"
    R"("isVibrationEnabled":false})";

TEST_F(SaveRobustness, DamagedFilesNeverCrashTheLoader) {
  std::mt19937 rng(77);
  int unreadable = 0;
  for (int i = 0; i < 10000; ++i) {
    const auto kind = static_cast<Damage>(i % kDamageKinds);
    // Inputs 0 to 8 are stages, 9 to 17 settings, and so on, so each kind of damage meets both
    // record types.
    const bool asUser = (i / kDamageKinds) % 2;
    WriteBytes(fileOf("f"), Damaged(kind, asUser ? kUserJson : kStageJson, rng));
    bank().Clear();
    try {
      const bool loaded = asUser ? bank().Load<UserData>("f") : bank().Load<StageInfo>("f");
      EXPECT_TRUE(loaded) << "the file exists";
      EXPECT_FALSE(AlwaysUnreadable(kind)) << "input " << i << " of kind " << int(kind) << " was accepted";
      EXPECT_TRUE(bank().ExistsKey("f"));
    } catch (const SaveDataError& e) {
      ++unreadable;
      // Damage may end in just two ways: a loaded record, or a Corrupt error that leaves no key in
      // the bank. Another exception type is a failure.
      EXPECT_EQ(e.kind(), SaveDataError::Kind::Corrupt) << "input " << i << ": " << e.what();
      EXPECT_FALSE(bank().ExistsKey("f"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "input " << i << " escaped as " << e.what();
    }
    if (HasFailure()) return;
  }
  // The bound is 60000 / 9 = 6666. The always-unreadable kinds alone give 6667 (1111 full turns of
  // six, plus input 9999, which is Empty), so it holds even if every other input loads.
  EXPECT_GT(unreadable, 10000 * 6 / kDamageKinds);
}

TEST_F(SaveRobustness, InitializeStartsAfreshForEveryUnreadableFile) {
  testing_support::World world;
  std::mt19937 rng(5);
  Veltrane::StageTable table;
  table.level.resize(3);
  std::map<std::string, Bytes> planted;
  for (int i = 0; i < 120; ++i) {
    auto stage = std::make_shared<Veltrane::StageData>();
    stage->saveKey = "stage" + std::to_string(i);
    table.level[i % 3].stageData.push_back(stage);
    const auto kind = static_cast<Damage>(i % 6);  // only the always-unreadable kinds
    planted[stage->saveKey] = Damaged(kind, kStageJson, rng);
    WriteBytes(fileOf(stage->saveKey), planted[stage->saveKey]);
  }
  planted["UserData"] = Damaged(Damage::WrongKey, kUserJson, rng);
  WriteBytes(fileOf("UserData"), planted["UserData"]);

  engine::LogCapture log;
  Veltrane::UserDataManager* manager = Veltrane::UserDataManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->Initialize(table)) << "a lost settings file means a first start";
  // One error for each of the 120 stages and one for the settings.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 121);

  for (const auto& [key, bytes] : planted) {
    EXPECT_TRUE(log.Contains("\"" + key + "\" cannot be read")) << key;
    EXPECT_EQ(ReadBytes(fileOf(key).string() + ".corrupt-1"), bytes) << key << " kept aside unchanged";
    // Clearing the bank makes Load read the fresh file that took the damaged one's name.
    bank().Clear();
    if (key == "UserData") {
      ASSERT_TRUE(bank().Load<UserData>(key));
      UserData want;
      want.existUserData = true;
      EXPECT_EQ(*bank().Get<UserData>(key), want);
    } else {
      EXPECT_EQ(*manager->GetStageInfo(key), StageInfo{}) << key;
      ASSERT_TRUE(bank().Load<StageInfo>(key)) << key;
      EXPECT_EQ(*bank().Get<StageInfo>(key), StageInfo{}) << key;
    }
  }
  // The damaged settings text had isPlaySE false, so true here comes from the defaults.
  EXPECT_TRUE(Veltrane::UserDataManager::IsPlaySE());
}

}  // namespace
