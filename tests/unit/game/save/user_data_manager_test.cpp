/*
 * Drives UserDataManager against real files in a temporary directory: it creates missing records
 * at the start, rereads them on later starts, saves after each change and sets aside what it
 * cannot read. Initialize has to come first, because before it the getters answer fallbacks and
 * the setters only warn. Results are checked in memory through the manager, on disk through
 * OnDisk, and through StampsIn snapshots, whose inodes reveal a rewrite even when the contents are
 * equal. The manager and the tests share one DataBank, and the instance belongs to the engine of a
 * World.
 */
#include "game/save/user_data_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/stage_progress.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "save_fixture.h"
#include "support/world.h"

namespace {

using namespace save_test;
using Veltrane::StageData;
using Veltrane::StageInfo;
using Veltrane::StageTable;
using Veltrane::UserData;
using Veltrane::UserDataManager;
using Veltrane::Utillity::SingletonQuitState;

// SaveTest is built first, so the temporary directory and the empty bank exist before world does.
// On the way out world ends first, and only then is the bank cleared and the directory removed.
class UserDataManagerTest : public SaveTest {
 protected:
  // The quit state is process-wide. AfterTheApplicationQuitsNothingIsCreated sets it, after which
  // Instance() returns null, so it is reset on both sides of each test.
  UserDataManagerTest() { SingletonQuitState::ResetForTesting(); }
  ~UserDataManagerTest() override { SingletonQuitState::ResetForTesting(); }

  // Levels of stages with the given keys.
  static StageTable Table(const std::vector<std::vector<std::string>>& levels) {
    StageTable t;
    for (const auto& keys : levels) {
      Veltrane::LevelData level;
      for (const auto& k : keys) {
        auto s = std::make_shared<StageData>();
        s->saveKey = k;
        level.stageData.push_back(s);
      }
      t.level.push_back(level);
    }
    return t;
  }
  static std::shared_ptr<StageData> Stage(const std::string& key) {
    auto s = std::make_shared<StageData>();
    s->saveKey = key;
    return s;
  }
  // What the file of `key` holds now, read by a bank that starts empty.
  template <class T>
  T OnDisk(const std::string& key) {
    // This is the same bank the manager saves through, so the call is not a pure read: afterwards
    // the bank holds only the object just loaded. A failed load is recorded as a test failure and,
    // if no record is there, gives a default T rather than a null access.
    bank().Clear();
    EXPECT_TRUE(bank().Load<T>(key)) << key;
    auto r = bank().Get<T>(key);
    return r ? *r : T{};
  }
  UserDataManager& Manager() { return *UserDataManager::Instance(); }

  testing_support::World world;
  const StageTable table = Table({{"lv1st1aaaaaaaaa", "lv1st2bbbbbbbbb"}, {"lv2st1ccccccccc"}});
};

TEST_F(UserDataManagerTest, FreshInstallWritesDefaultsAndRunsTheFirstStartSetUp) {
  engine::LogCapture log;
  EXPECT_TRUE(Manager().Initialize(table));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

  EXPECT_EQ(FilesUnder(saveDir()), (std::set<std::string>{"UserData.dat", "lv1st1aaaaaaaaa.dat",
                                                           "lv1st2bbbbbbbbb.dat", "lv2st1ccccccccc.dat"}));
  UserData settings;
  // Initialize leaves this mark in the settings. While it is set, later starts return false;
  // ResetUserData clears it, and the next start returns true again.
  settings.existUserData = true;
  EXPECT_EQ(OnDisk<UserData>("UserData"), settings);
  for (const char* key : {"lv1st1aaaaaaaaa", "lv1st2bbbbbbbbb", "lv2st1ccccccccc"}) {
    EXPECT_EQ(OnDisk<StageInfo>(key), StageInfo{}) << key;
    EXPECT_TRUE(Manager().ContainStageSaveKey(key));
    EXPECT_TRUE(Manager().GetStageInfo(key)->isLock);
  }
  EXPECT_TRUE(UserDataManager::IsPlaySE());
  EXPECT_TRUE(UserDataManager::IsPlayBGM());
  EXPECT_TRUE(UserDataManager::IsVibrationEnabled());
  EXPECT_FALSE(UserDataManager::IsCameraXReverse());
  EXPECT_FALSE(UserDataManager::IsCameraYReverse());
}

TEST_F(UserDataManagerTest, LaterStartsRereadTheFilesAndWriteOnlyNewStages) {
  ASSERT_TRUE(Manager().Initialize(table));
  // Unlocking gives the file a value that differs from the defaults, so the isLock check after the
  // second start can tell a reread from a freshly made record.
  UserDataManager::UnlockStage(table.level[0].stageData[0]);
  const auto before = StampsIn(saveDir());

  // The manager drops what it held and rereads the files.
  auto held = Manager().GetStageInfo("lv1st1aaaaaaaaa");
  EXPECT_FALSE(Manager().Initialize(table));
  EXPECT_EQ(StampsIn(saveDir()), before) << "a second start writes nothing";
  // held keeps the old object alive, so the new record cannot sit at the same address and the
  // comparison is reliable.
  EXPECT_NE(Manager().GetStageInfo("lv1st1aaaaaaaaa"), held);
  EXPECT_FALSE(Manager().GetStageInfo("lv1st1aaaaaaaaa")->isLock);

  StageTable grown = table;
  grown.level[1].stageData.push_back(Stage("lv2st2ddddddddd"));
  // A stage added to the table does not count as a first start: the result stays false although a
  // file is written.
  EXPECT_FALSE(Manager().Initialize(grown));
  auto after = StampsIn(saveDir());
  ASSERT_EQ(after.size(), before.size() + 1);
  ASSERT_TRUE(after.count("lv2st2ddddddddd.dat"));
  after.erase("lv2st2ddddddddd.dat");
  EXPECT_EQ(after, before) << "only the added stage's file is written";
  EXPECT_EQ(OnDisk<StageInfo>("lv2st2ddddddddd"), StageInfo{});
}

TEST_F(UserDataManagerTest, MissingRecordsAreCreatedInOneBatchAndUnchangedOnesNotRewritten) {
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back("stage" + std::to_string(1000 + i) + "abcdefg");
  const StageTable hundred = Table({keys});

  engine::Files::ResetCounters();
  ASSERT_TRUE(Manager().Initialize(hundred));
  // Settings, then the hundred records together, then settings again.
  EXPECT_EQ(engine::Files::GetCounters().filesWritten, 102u);
  // A flush for each record would give at least a hundred, so this bound shows that the records
  // share theirs.
  EXPECT_LE(engine::Files::GetCounters().flushes, 6u);
  // One fewer than the writes counted above, because the settings file was written twice: 100
  // records and UserData.dat.
  EXPECT_EQ(FilesUnder(saveDir()).size(), 101u);

  // What the menu does on every start: unlock what the rules open, most of
  // it open already.
  for (const auto& stage : hundred.level[0].stageData) UserDataManager::UnlockStage(stage);
  const auto before = StampsIn(saveDir());
  // The unlock loop above did write, since new records start locked, so the counters restart here.
  // The second loop finds each stage open and must not write.
  engine::Files::ResetCounters();
  EXPECT_FALSE(Manager().Initialize(hundred));
  for (const auto& stage : hundred.level[0].stageData) UserDataManager::UnlockStage(stage);
  EXPECT_EQ(engine::Files::GetCounters().filesWritten, 0u);
  EXPECT_EQ(engine::Files::GetCounters().flushes, 0u);
  EXPECT_EQ(StampsIn(saveDir()), before);

  // A file changed behind the game's back is no longer trusted to match.
  WriteBytes(fileOf(keys[5]), Seal(R"({"isPlay":false,"isClear":false,"isLock":true,)"
                                   R"("haveHeartConfetti":false,"haveStarConfetti":false,"haveLightningConfetti":false})"));
  // The record in memory is already open, so the unlock changes nothing there. It must still
  // write, because the file planted above says isLock true.
  UserDataManager::UnlockStage(hundred.level[0].stageData[5]);
  EXPECT_FALSE(OnDisk<StageInfo>(keys[5]).isLock);
}

TEST_F(UserDataManagerTest, AStageThatCannotBeLoadedHasNoRecordAndIsSteppedOver) {
  StageTable t = Table({{"lv1st1aaaaaaaaa", "", "lv1st3ccccccccc"}});
  // The load error is what makes the empty key acceptable here: no warning and no file. In
  // OddStageKeys an empty key without an error is warned about and saved as ".dat".
  t.level[0].stageData[1]->loadError = "Stage/x.asset: blocks[0]: field is missing";
  engine::LogCapture log;
  ASSERT_TRUE(Manager().Initialize(t));
  EXPECT_EQ(log.Count("Warning - UserDataManager::LoadStageData() - Stage key is null..."), 0);
  EXPECT_EQ(FilesUnder(saveDir()), (std::set<std::string>{"UserData.dat", "lv1st1aaaaaaaaa.dat", "lv1st3ccccccccc.dat"}));

  // The first pass opens the first stage only. The third opens once the first is cleared, because
  // the rule looks past the broken stage between them.
  content::ApplyUnlockRule(t);
  EXPECT_FALSE(Manager().GetStageInfo("lv1st1aaaaaaaaa")->isLock);
  EXPECT_TRUE(Manager().GetStageInfo("lv1st3ccccccccc")->isLock);
  UserDataManager::MarkedClearFlag(t.level[0].stageData[0]);
  content::ApplyUnlockRule(t);
  EXPECT_FALSE(Manager().GetStageInfo("lv1st3ccccccccc")->isLock) << "follows the stage before the broken one";
  EXPECT_EQ(FilesUnder(saveDir()).size(), 3u);
}

TEST_F(UserDataManagerTest, ResetUserDataRepeatsTheFirstStartAndKeepsEverythingElse) {
  ASSERT_TRUE(Manager().Initialize(table));
  UserDataManager::SetPlaySEEnabled(false);
  UserDataManager::SetCameraYReverseEnabled(true);
  UserDataManager::MarkedClearFlag(table.level[1].stageData[0]);
  // A copy taken before the reset, so the stage file can be compared with it after the next start.
  const StageInfo cleared = OnDisk<StageInfo>("lv2st1ccccccccc");

  // Only existUserData is cleared. The sound and camera choices made above must survive this call
  // and the first-start set-up that follows it.
  UserDataManager::ResetUserData();
  EXPECT_FALSE(OnDisk<UserData>("UserData").existUserData) << "saved at once";
  EXPECT_TRUE(Manager().Initialize(table));
  UserData want;
  want.existUserData = true;
  want.isPlaySE = false;
  want.isCameraYReverse = true;
  EXPECT_EQ(OnDisk<UserData>("UserData"), want);
  EXPECT_EQ(OnDisk<StageInfo>("lv2st1ccccccccc"), cleared);
  EXPECT_TRUE(cleared.isClear);
  // The start before this one set existUserData again, so this is an ordinary later start.
  EXPECT_FALSE(Manager().Initialize(table));
}

TEST_F(UserDataManagerTest, EachSetterSavesItsOwnFieldBeforeReturning) {
  const struct {
    void (*set)(bool);
    bool (*get)();
    bool UserData::*field;
  } settings[] = {
      {UserDataManager::SetPlaySEEnabled, UserDataManager::IsPlaySE, &UserData::isPlaySE},
      {UserDataManager::SetPlayBGMEnabled, UserDataManager::IsPlayBGM, &UserData::isPlayBGM},
      {UserDataManager::SetCameraXReverseEnabled, UserDataManager::IsCameraXReverse, &UserData::isCameraXReverse},
      {UserDataManager::SetCameraYReverseEnabled, UserDataManager::IsCameraYReverse, &UserData::isCameraYReverse},
      {UserDataManager::SetVibrationEnabled, UserDataManager::IsVibrationEnabled, &UserData::isVibrationEnabled},
  };
  ASSERT_TRUE(Manager().Initialize(table));
  // Each flips its own field (some from on, some from off); the other five
  // stay as they were on disk.
  for (const auto& s : settings) {
    // Read from disk on each turn, so flips made by earlier turns are part of the expected value.
    // For example, isPlaySE goes from true to false, and the next turn must still find it false.
    const UserData before = OnDisk<UserData>("UserData");
    s.set(!(before.*s.field));
    UserData want = before;
    want.*s.field = !(before.*s.field);
    EXPECT_EQ(OnDisk<UserData>("UserData"), want);
    // The getter answers from the running manager and OnDisk from the file; both must agree.
    EXPECT_EQ(s.get(), want.*s.field);
  }
}

TEST_F(UserDataManagerTest, StageOperationsChangeAndSaveOneRecord) {
  // The expected records differ from the defaults in one field each. A cleared stage therefore
  // keeps isLock true: marking it clear does not unlock it.
  StageInfo played;
  played.isPlay = true;
  StageInfo cleared;
  cleared.isClear = true;
  StageInfo open;
  open.isLock = false;
  StageInfo heart, star, lightning;
  heart.haveHeartConfetti = star.haveStarConfetti = lightning.haveLightningConfetti = true;
  const struct {
    // This pointer type picks the overloads that take a raw pointer. Calls that pass the
    // shared_ptr itself, such as the ResetRecord at the end, use the others.
    void (*op)(const StageData*);
    StageInfo want;
  } ops[] = {
      {UserDataManager::MarkedPlayFlag, played},
      {UserDataManager::MarkedClearFlag, cleared},
      {UserDataManager::UnlockStage, open},
      {UserDataManager::MarkedHeartConfettiFlag, heart},
      {UserDataManager::MarkedStarConfettiFlag, star},
      {UserDataManager::MarkedLightningConfettiFlag, lightning},
  };
  const auto target = table.level[0].stageData[1];
  ASSERT_TRUE(Manager().Initialize(table));
  for (const auto& o : ops) {
    // Puts the record back to its defaults, so that the flags of earlier operations do not add up
    // and o.want can name a single change.
    UserDataManager::ResetRecord(target.get());
    // Taken after the reset, so the operation alone accounts for the difference found below.
    const auto others = StampsIn(saveDir());
    o.op(target.get());
    EXPECT_EQ(*Manager().GetStageInfo(target->saveKey), o.want);
    EXPECT_EQ(OnDisk<StageInfo>(target->saveKey), o.want);
    auto now = StampsIn(saveDir());
    // The target's file must have been replaced. It is then taken out of both maps so that the
    // remaining files can be compared as a whole.
    EXPECT_NE(now["lv1st2bbbbbbbbb.dat"], others.at("lv1st2bbbbbbbbb.dat"));
    now.erase("lv1st2bbbbbbbbb.dat");
    auto rest = others;
    rest.erase("lv1st2bbbbbbbbb.dat");
    EXPECT_EQ(now, rest) << "no other stage changes";

    // Repeating it leaves the file alone: it already says the same.
    const auto once = StampsIn(saveDir());
    o.op(target.get());
    EXPECT_EQ(StampsIn(saveDir()), once);
  }

  // Sets every flag on one record first, so the reset has all of them to undo, both on disk and in
  // memory.
  for (const auto& o : ops) o.op(target.get());
  UserDataManager::ResetRecord(target);
  EXPECT_EQ(OnDisk<StageInfo>(target->saveKey), StageInfo{});
  EXPECT_EQ(*Manager().GetStageInfo(target->saveKey), StageInfo{});
}

TEST_F(UserDataManagerTest, StageOperationsWithoutAStageOrItsRecordWarnAndWriteNothing) {
  ASSERT_TRUE(Manager().Initialize(table));
  const auto before = StampsIn(saveDir());
  const auto unknown = Stage("notintable00000");
  const std::vector<std::pair<const char*, void (*)(const StageData*)>> ops = {
      {"MarkedPlayFlag", UserDataManager::MarkedPlayFlag},
      {"MarkedClearFlag", UserDataManager::MarkedClearFlag},
      {"MarkedHeartConfettiFlag", UserDataManager::MarkedHeartConfettiFlag},
      {"MarkedStarConfettiFlag", UserDataManager::MarkedStarConfettiFlag},
      {"MarkedLightningConfettiFlag", UserDataManager::MarkedLightningConfettiFlag},
      {"UnlockStage", UserDataManager::UnlockStage},
      {"ResetRecord", UserDataManager::ResetRecord},
  };
  for (const auto& [name, op] : ops) {
    engine::LogCapture log;
    op(nullptr);
    // The null stage and the stage without a record give different messages. Each must appear once
    // per operation, so the null case has to stop before the record is looked up.
    op(unknown.get());
    const std::string head = std::string("Warning - UserDataManager::") + name + "() - ";
    EXPECT_EQ(log.Count(head + "Stage Data is null..."), 1) << name;
    EXPECT_EQ(log.Count(head + "Stage Info is null..."), 1) << name;
  }
  EXPECT_EQ(StampsIn(saveDir()), before);
  EXPECT_FALSE(Manager().ContainStageSaveKey("notintable00000"));
  engine::LogCapture log;
  EXPECT_EQ(Manager().GetStageInfo("notintable00000"), nullptr);
  EXPECT_EQ(log.Count("Warning - UserDataManager::GetStageInfo() - Stage Info is null..."), 1);
}

TEST_F(UserDataManagerTest, RecordsAreTheBanksObjects) {
  ASSERT_TRUE(Manager().Initialize(table));
  // Compares pointers, not values: the manager and the bank hold the same object, so a change made
  // through one is seen through the other.
  EXPECT_EQ(Manager().GetStageInfo("lv1st1aaaaaaaaa"), bank().Get<StageInfo>("lv1st1aaaaaaaaa"));

  engine::LogCapture log;
  Manager().AddStageInfo("extra0000000000");
  EXPECT_EQ(log.Count("Success!! - Add Stage Info"), 1);
  EXPECT_TRUE(Manager().GetStageInfo("extra0000000000")->isLock);
  EXPECT_FALSE(fs::exists(fileOf("extra0000000000"))) << "added without saving";
  auto first = Manager().GetStageInfo("extra0000000000");
  // Adding a key again must keep the existing object, or holders of the first pointer would be
  // left with a stale record.
  Manager().AddStageInfo("extra0000000000");
  EXPECT_EQ(Manager().GetStageInfo("extra0000000000"), first) << "a key holds one record";
}

TEST_F(UserDataManagerTest, OddStageKeys) {
  // The empty key is warned about and still saved, as ".dat"; a repeated key
  // keeps one record; a key that is no file name stays in memory only.
  engine::LogCapture log;
  EXPECT_TRUE(Manager().Initialize(Table({{"", "twice000000000a"}, {"twice000000000a", "../outside"}})));
  EXPECT_EQ(log.Count("Warning - UserDataManager::LoadStageData() - Stage key is null..."), 1);
  EXPECT_TRUE(log.Contains("\"twice000000000a\" is used by more than one stage"));
  EXPECT_TRUE(log.Contains("Error - UserDataManager::LoadStageData() - Save data \"../outside\" has a key that is"));
  // Looks from the root, not from the save directory, so that a file written for "../outside"
  // would show up, as data/outside.dat.
  EXPECT_EQ(FilesUnder(root()), (std::set<std::string>{"data/SaveData/.dat", "data/SaveData/UserData.dat",
                                                        "data/SaveData/twice000000000a.dat"}));
  EXPECT_EQ(OnDisk<StageInfo>(""), StageInfo{});
  ASSERT_NE(Manager().GetStageInfo("../outside"), nullptr);

  log.Clear();
  UserDataManager::UnlockStage(Stage("../outside"));
  EXPECT_FALSE(Manager().GetStageInfo("../outside")->isLock) << "the game goes on in memory";
  EXPECT_TRUE(log.Contains("Error - UserDataManager::Save() - Cannot write save data \"../outside\""));
  // Still the three files listed above: the failed save left nothing behind.
  EXPECT_EQ(FilesUnder(root()).size(), 3u);
}

TEST_F(UserDataManagerTest, UnreadableFilesAreSetAsideNeverOverwritten) {
  ASSERT_TRUE(Manager().Initialize(table));
  const std::string key = "lv1st2bbbbbbbbb";
  const Bytes first = {1, 2, 3};
  const Bytes second(32, 0xAB);
  WriteBytes(fileOf(key), first);
  engine::LogCapture log;
  // False although a record was lost: the settings are intact, so a damaged stage file does not
  // make this a first start.
  EXPECT_FALSE(Manager().Initialize(table));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Error - UserDataManager::LoadStageData() - Save data \"" + key + "\" cannot be read"));
  WriteBytes(fileOf(key), second);
  EXPECT_FALSE(Manager().Initialize(table));
  // The second damaged file takes the next free number, so the first one set aside keeps its
  // bytes.
  EXPECT_EQ(ReadBytes(fileOf(key).string() + ".corrupt-1"), first);
  EXPECT_EQ(ReadBytes(fileOf(key).string() + ".corrupt-2"), second);
  EXPECT_EQ(OnDisk<StageInfo>(key), StageInfo{});

  // A directory in the file's place is moved aside as well.
  fs::remove(fileOf(key));
  // The key's file name is now taken by a directory, which cannot be read as a record. It becomes
  // ".corrupt-3", since 1 and 2 are in use.
  fs::create_directory(fileOf(key));
  EXPECT_FALSE(Manager().Initialize(table));
  EXPECT_TRUE(fs::is_directory(fileOf(key).string() + ".corrupt-3"));
  EXPECT_EQ(OnDisk<StageInfo>(key), StageInfo{});
}

TEST_F(UserDataManagerTest, BeforeInitializeSettingsAnswerFallbacksAndSaveNothing) {
  engine::LogCapture log;
  EXPECT_TRUE(UserDataManager::IsPlaySE());
  EXPECT_TRUE(UserDataManager::IsPlayBGM());
  EXPECT_FALSE(UserDataManager::IsCameraXReverse());
  // The fallback is off, while the default record has vibration on, as the fresh-install test
  // shows. The two are separate values.
  EXPECT_FALSE(UserDataManager::IsVibrationEnabled());
  UserDataManager::SetPlayBGMEnabled(false);
  UserDataManager::ResetUserData();
  EXPECT_EQ(log.Count("Warning - UserDataManager::IsVibrationEnabled() - UserData is null..."), 1);
  EXPECT_EQ(log.Count("Warning - UserDataManager::SetPlayBGMEnabled() - UserData is null..."), 1);
  EXPECT_EQ(log.Count("Warning - UserDataManager::ResetUserData() - UserData is null..."), 1);
  // Not even the directory is made, which shows that the calls above saved nothing.
  EXPECT_FALSE(fs::exists(saveDir()));
}

TEST_F(UserDataManagerTest, InstanceIsOnePersistentObjectOfTheCurrentEngine) {
  engine::LogCapture log;
  UserDataManager* a = UserDataManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(UserDataManager::Instance(), a);
  EXPECT_EQ(a->gameObject()->name(), "Veltrane::UserDataManager Singleton");
  EXPECT_EQ(a->gameObject()->engine(), &world.engine);
  // One message for the creation; the second Instance() call adds none.
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 1);
  EXPECT_TRUE(log.Contains("Veltrane::UserDataManager Singleton"));

  world.engine.sceneManager().Register("Other", [](engine::Engine& e) { e.CreateGameObject("OtherRoot"); });
  world.engine.sceneManager().LoadSceneNow("Other");
  world.Step();
  EXPECT_EQ(UserDataManager::Instance(), a) << "survives scene loads";

  world.engine.Destroy(a->gameObject());
  // Asked for before the next Step, so a destroyed object must stop counting at once. The Step
  // below then has to leave the new instance in place.
  UserDataManager* b = UserDataManager::Instance();
  EXPECT_NE(b, a) << "an instance whose object is destroyed is gone";
  world.Step();
  EXPECT_EQ(UserDataManager::Instance(), b);

  {
    testing_support::World other;  // becomes current; the first engine lives on
    // A new current engine does not replace the instance while the engine that holds it is still
    // alive.
    EXPECT_EQ(UserDataManager::Instance(), b);
  }
}

TEST_F(UserDataManagerTest, AfterTheApplicationQuitsNothingIsCreated) {
  SingletonQuitState::OnApplicationQuit();
  engine::LogCapture log;
  EXPECT_EQ(UserDataManager::Instance(), nullptr);
  EXPECT_TRUE(UserDataManager::IsPlaySE());
  // The same fallbacks as before Initialize, but the warnings name the missing instance instead of
  // the missing settings.
  EXPECT_FALSE(UserDataManager::IsVibrationEnabled());
  UserDataManager::MarkedPlayFlag(Stage("k"));
  EXPECT_EQ(log.Count("Warning - UserDataManager::IsPlaySE() - UserDataManager Instance is null..."), 1);
  EXPECT_EQ(log.Count("Warning - UserDataManager::IsVibrationEnabled() - UserDataManager Instance is null..."), 1);
  EXPECT_EQ(log.Count("Warning - UserDataManager::MarkedPlayFlag() - UserDataManager Instance is null..."), 1);
  // Asking for the instance after the quit must not leave its object in the engine either.
  EXPECT_EQ(world.engine.Find("Veltrane::UserDataManager Singleton"), nullptr);
  EXPECT_FALSE(fs::exists(saveDir()));
}

}  // namespace

// Between tests the engine goes, and the instance with it.
TEST(UserDataManagerLifetime, DoesNotOutliveItsEngine) {
  // This test does not use the fixture, so it clears the quit state itself.
  Veltrane::Utillity::SingletonQuitState::ResetForTesting();
  {
    testing_support::World w;
    ASSERT_NE(UserDataManager::Instance(), nullptr);
  }
  testing_support::World w;
  // The first World has ended here, so a pointer kept from it would dangle. Instance() must make a
  // new object, and the engine check shows that it belongs to the second World.
  UserDataManager* again = UserDataManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject()->engine(), &w.engine);
}
