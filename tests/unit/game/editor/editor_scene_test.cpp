// The stage editor on a scratch copy of the game's stage files: which
// folders it reads and in what order, writing stages and the table back,
// save keys, and the designer's edits on the live objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/editor/edit_scene.h"
#include "game/editor/random_string_creator.h"
#include "game/editor/stage_select_button.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/reflector.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/play/game_manager.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;
using namespace Veltrane;

// Reads in binary so that comparisons are byte for byte, line ends included. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the folders on the way and replaces a file that is already there. The stream is a
// temporary, so it is closed, and the text written out, before the function returns.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A scratch data folder: Resources/ with the stage table and the chosen
// level folders of the game's assets.
class ScratchData {
 public:
  // Each instance gets a folder of its own: the process id keeps parallel test runs apart, and the
  // counter separates the instances within one run. The game's own files are only read, so a test
  // may overwrite or break anything below the scratch folder.
  explicit ScratchData(const std::vector<std::string>& levels) {
    static int serial = 0;
    m_dir = fs::temp_directory_path() /
            ("glintmaze_editor_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    // A process id can come round again, so a folder left by an earlier run may have this very
    // name. Old files in it would show up as extra stages.
    fs::remove_all(m_dir);
    const fs::path from = AssetsDirectory() / "Resources";
    // Made even when no level is asked for, so a test can start from an empty folder and write its
    // own stages.
    fs::create_directories(m_dir / "Resources" / "Stage" / "Data");
    fs::copy_file(from / "Stage" / "StageTable.asset", m_dir / "Resources" / "Stage" / "StageTable.asset");
    for (const std::string& lv : levels)
      fs::copy(from / "Stage" / "Data" / lv, m_dir / "Resources" / "Stage" / "Data" / lv, fs::copy_options::recursive);
  }
  // The error code overload keeps a failed clean-up from throwing out of a destructor, which would
  // end the whole test program.
  ~ScratchData() {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  const fs::path& dir() const { return m_dir; }
  // Takes a resource path as the stages carry it, without an extension, such as
  // Stage/Data/lv1/stage_01.
  fs::path Stage(const std::string& resource) const { return StageLoader::ResourceFile(m_dir, resource); }
  fs::path Table() const { return StageLoader::ResourceFile(m_dir, StageLoader::kTableResourcePath); }

 private:
  fs::path m_dir;
};

// The editor scene as the editor app wires it, minus the window: the game
// manager with the game's templates, the object root, the list content and
// node template, the key window, and the game's stage table.
struct EditorWorld {
  // Declared before the pointers below because they point at objects that live in this world; they
  // are of no use once it is gone.
  testing_support::World world;
  EditScene* editor = nullptr;
  engine::GameObject* keyWindow = nullptr;

  // Everything is handed to the editor before the first frame, since that frame reads the folders,
  // builds the list and opens stage 0. A test that wants its own files on disk must write them
  // before it creates this object.
  explicit EditorWorld(const fs::path& dataPath) {
    engine::Engine& e = world.engine;
    auto& assets = content::GameAssets::Of(e);
    auto* gameMgr = e.CreateGameObject("GameManager")->AddComponent<GameManager>();
    gameMgr->SetObjectTable(assets.objectTable());
    engine::GameObject* root = e.CreateGameObject("ObjectRoot");

    engine::GameObject* node = e.CreateTemplate("StageNode");
    node->AddComponent<engine::ui::Button>();
    auto* select = node->AddComponent<StageSelectButton>();
    // The label is made beneath the node, so that each node built from the template has its own
    // text to fill.
    select->SetText(e.CreateTemplate("Label", &node->transform())->AddComponent<engine::ui::Text>());
    engine::GameObject* list = e.CreateGameObject("StageList");
    keyWindow = e.CreateGameObject("SaveKeyWindow");

    editor = e.CreateGameObject("EditScene")->AddComponent<EditScene>();
    editor->SetDataPath(dataPath);
    editor->SetGameManager(gameMgr);
    editor->SetObjectRoot(&root->transform());
    editor->SetStageListView(list);
    editor->SetStageListViewContent(&list->transform());
    editor->SetStageListViewNodeTemplate(node);
    editor->SetStageSaveKeyWindow(keyWindow);
    // The game's table, which saving the table rebuilds from the folders.
    auto table = std::make_shared<StageTable>();
    table->Initialize();
    editor->SetStageTable(table);
    world.Step();  // the editor's first frame: list, stage 0, key window hidden
  }

  // A list node's click, as the designer makes it.
  void Open(int flatIndex) {
    // The index runs across all levels, so with ten stages each, 13 is the fourth stage of the
    // second level. An index past the list throws from at() and fails the test.
    auto* button = editor->stageListViewNodes().at(static_cast<size_t>(flatIndex))->GetComponent<engine::ui::Button>();
    button->onClick().Invoke();
    world.Step();
  }
  // Saving also rebuilds the objects in the scene from the saved records. Pointers taken from
  // Placed() before a save must be fetched again after it.
  void Save() {
    editor->OnSaveStageData();
    world.Step();
  }
  // The placed objects of one behaviour class, in child order.
  template <class T>
  std::vector<T*> Placed() const {
    // Looks only at the root's own children. A mirror carried by a container hangs below that
    // container and is not found here.
    std::vector<T*> out;
    for (engine::Transform* child : editor->objectRoot()->children())
      if (auto* obj = child->gameObject()->GetComponent<T>()) out.push_back(obj);
    return out;
  }
};

// The text form lets two stages be compared whole, without naming each field. A stage that cannot
// be written gives a marker that matches no stage file.
std::string Text(const StageData& d) { return StageLoader::SaveToString(d).value_or("<unwritable>"); }

// Levels are counted from lv1 and reading ends at the first number that is missing, so lv4 is not
// found although its folder exists.
TEST(EditorStageList, ReadsLevelFoldersUpToTheFirstGapAndListsEveryStage) {
  ScratchData data({"lv1", "lv2", "lv4"});
  EditorWorld w(data.dir());
  const auto& list = w.editor->stageDataList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->level.size(), 2u) << "lv4 lies past the missing lv3";
  for (size_t li = 0; li < 2; ++li) {
    ASSERT_EQ(list->level[li].stageData.size(), 10u);
    for (size_t si = 0; si < 10; ++si) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "Stage/Data/lv%zu/stage_%02zu", li + 1, si + 1);
      EXPECT_EQ(list->level[li].stageData[si]->resourcePath, expected);
    }
  }
  // One node per stage, numbered by flat index and labelled with the name.
  const auto& nodes = w.editor->stageListViewNodes();
  ASSERT_EQ(nodes.size(), 20u);
  // The flat index has to map back to a level and a stage: 13 becomes stage_04 of the second
  // level, since 13 % 10 + 1 = 4, and every index ending in 9 is a stage_10.
  for (int i = 0; i < 20; ++i) {
    auto* select = nodes[static_cast<size_t>(i)]->GetComponent<StageSelectButton>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->Index(), i);
    EXPECT_EQ(select->text()->text(), (i % 10 == 9 ? "stage_10" : "stage_0" + std::to_string(i % 10 + 1)));
  }
  // The first frame opened stage 0 and hid the key window.
  EXPECT_EQ(w.editor->activeStageData(), list->level[0].stageData[0]);
  EXPECT_FALSE(w.keyWindow->activeSelf());
  EXPECT_GT(w.editor->objectRoot()->childCount(), 0);

  // A node's click opens its stage in place of the old one.
  w.Open(13);
  EXPECT_EQ(w.editor->stageIndex(), 13);
  EXPECT_EQ(w.editor->activeStageData(), list->level[1].stageData[3]);
  const StageData& lv2s4 = *list->level[1].stageData[3];
  // Each record puts one object directly under the root. What a container carries is part of the
  // container's record, so it adds nothing to the sum or to the child count.
  const size_t placed = lv2s4.focuses.size() + lv2s4.reflectors.size() + lv2s4.laserLaunchers.size() +
                        lv2s4.blocks.size() + lv2s4.throughBlocks.size() + lv2s4.moveContainers.size() +
                        lv2s4.rotateContainers.size() + lv2s4.rotateTableContainers.size();
  EXPECT_EQ(static_cast<size_t>(w.editor->objectRoot()->childCount()), placed);
}

TEST(EditorStageList, TakesFilesInNaturalOrderAndSkipsWhatIsNoStage) {
  ScratchData data({});
  const std::string stage = ReadFile(AssetsDirectory() / "Resources/Stage/Data/lv1/stage_01.asset");
  const fs::path lv1 = data.dir() / "Resources/Stage/Data/lv1";
  // Written out of order and with a subfolder. Plain text order would put stage_10 before stage_2;
  // by number they come as 2, 9, 10.
  for (const char* name : {"stage_10", "stage_9", "stage_2", "extra/stage_1"}) WriteFile(lv1 / (std::string(name) + ".asset"), stage);
  // Valid JSON with a number where a position belongs. It has the right extension, so it is tried,
  // reported and left out, while the other stages still load.
  WriteFile(lv1 / "broken.asset", "{\"offsetPosition\": 1}");
  WriteFile(lv1 / "notes.txt", "not a stage");
  // The extension is .tmp, not .asset, so neither this file nor the notes may be taken for a
  // stage.
  WriteFile(lv1 / "stage_3.asset.tmp", stage);

  // The capture has to start before the editor world is built, because the folders are read during
  // its construction.
  engine::LogCapture log;
  EditorWorld w(data.dir());
  ASSERT_EQ(w.editor->stageDataList()->level.size(), 1u);
  std::vector<std::string> paths;
  for (const auto& s : w.editor->stageDataList()->level[0].stageData) paths.push_back(s->resourcePath);
  EXPECT_EQ(paths, (std::vector<std::string>{"Stage/Data/lv1/extra/stage_1", "Stage/Data/lv1/stage_2",
                                             "Stage/Data/lv1/stage_9", "Stage/Data/lv1/stage_10"}));
  EXPECT_TRUE(log.Contains("Stage/Data/lv1/broken.asset")) << "the broken file is reported by name";

  // The saved table takes the folder order, and the game reads it back so.
  w.editor->OnSaveStageTableButton();
  EXPECT_TRUE(w.editor->lastWriteOk());
  ASSERT_EQ(w.editor->stageTable()->level.size(), 1u);
  // The entries are pointers, so this asks for the very same stage objects in the table and in the
  // list, not for equal copies.
  EXPECT_EQ(w.editor->stageTable()->level[0].stageData, w.editor->stageDataList()->level[0].stageData);
  // Reading the table again from disk shows that the order was written to the file and is not just
  // held in memory.
  const auto reread = StageLoader::LoadTable(data.dir());
  ASSERT_EQ(reread->level.size(), 1u);
  std::vector<std::string> rereadPaths;
  for (const auto& s : reread->level[0].stageData) rereadPaths.push_back(s->resourcePath);
  EXPECT_EQ(rereadPaths, paths);
  // No temporary file may remain beside the table after a successful write.
  EXPECT_FALSE(fs::exists(data.Table().string() + ".tmp"));
}

TEST(EditorStageList, NaturalOrderComparesDigitRunsByValue) {
  // Equal numbers are told apart by their leading zeros, but only when all the rest is equal: a01
  // comes before a1b because the letter after the number counts first, and then a1b before a01b.
  // The number 9 is less than 10, so a9z comes before a10. All pairs are compared in both
  // directions, and each name with itself, where the answer must be false.
  const std::vector<std::string> sorted = {"a", "a1", "a01", "a1b", "a01b", "a2", "a9z", "a10", "a010", "b"};
  for (size_t i = 0; i < sorted.size(); ++i)
    for (size_t j = 0; j < sorted.size(); ++j)
      EXPECT_EQ(NaturalPathLess(sorted[i], sorted[j]), i < j) << sorted[i] << " vs " << sorted[j];
}

// With no table to fill, the button must leave the file on disk exactly as it was and say so once.
TEST(EditorStageTable, WithoutTheGameTableOnlyWarns) {
  ScratchData data({"lv1"});
  EditorWorld w(data.dir());
  w.editor->SetStageTable(nullptr);
  const std::string before = ReadFile(data.Table());
  engine::LogCapture log;
  w.editor->OnSaveStageTableButton();
  EXPECT_EQ(log.Count("Warning - EditScene::SaveStageTable() - Stage Table is null..."), 1);
  EXPECT_EQ(ReadFile(data.Table()), before);
}

// Opens and saves each of the 100 stages. Loading builds live objects and saving turns them back
// into records, so a field lost or reordered on the way shows up as a changed byte.
TEST(EditorSave, AnUnchangedStageWritesItsFileByteForByte) {
  ScratchData data({"lv1", "lv2", "lv3", "lv4", "lv5", "lv6", "lv7", "lv8", "lv9", "lv10"});
  EditorWorld w(data.dir());
  // This reference and the stage pointers are held across every open and save. That works only
  // because saving refills the stage objects in place and does not read the list anew.
  const auto& levels = w.editor->stageDataList()->level;
  int flat = 0;
  for (const LevelData& level : levels) {
    for (const auto& stage : level.stageData) {
      const std::string resource = stage->resourcePath;
      const std::string before = ReadFile(data.Stage(resource));
      // The loops visit the stages in list order, so a simple counter gives the flat index. A
      // failed save stops the test here, since later comparisons would mean little.
      w.Open(flat++);
      w.Save();
      ASSERT_TRUE(w.editor->lastWriteOk()) << resource;
      EXPECT_EQ(ReadFile(data.Stage(resource)), before) << resource;
      // What was rebuilt is what is on disk, in the very object the list holds.
      EXPECT_EQ(w.editor->activeStageData(), stage);
      EXPECT_EQ(Text(*stage), before) << resource;
    }
  }
  // Guards against an empty or shortened list, with which the loops would pass without having
  // checked much.
  EXPECT_EQ(flat, 100);
}

TEST(EditorSave, TurnedMirrorAndRecolouredLauncherReachTheFile) {
  ScratchData data({"lv1"});
  const std::string resource = "Stage/Data/lv1/stage_04";
  // Two fixed mirrors at 45 and 135 degrees, one red launcher, a target
  // and a turning mirror, in place of the shipped stage.
  WriteFile(data.Stage(resource),
            ReadFile(fs::path(GLINTMAZE_TEST_FIXTURES_DIR) / "stage" / "two_fixed_mirrors.asset"));
  EditorWorld w(data.dir());
  // Flat index 3 is the fourth stage of lv1, whose file was replaced above, before the editor read
  // it.
  w.Open(3);
  ASSERT_EQ(w.editor->activeStageData()->resourcePath, resource);
  const std::string before = ReadFile(data.Stage(resource));

  auto mirrors = w.Placed<Reflector>();
  auto launchers = w.Placed<LaserLauncher>();
  ASSERT_EQ(mirrors.size(), 2u);
  ASSERT_EQ(launchers.size(), 1u);
  // The first mirror stands at 45, and 90 more about the y axis makes 135. The second already
  // stands at 135 and is not touched.
  w.editor->TurnObject(mirrors[0]->gameObject(), {0.f, 1.f, 0.f}, 90.f);
  ASSERT_TRUE(w.editor->SetLaserType(launchers[0]->gameObject(), Laser::GREEN));
  EXPECT_EQ(launchers[0]->LaserType(), Laser::GREEN) << "the live launcher shows its new colour";
  w.world.Step();
  w.Save();

  // Loaded straight from disk, independently of the editor, so an edit that stayed in memory
  // cannot pass.
  const auto onDisk = StageLoader::LoadResource(data.dir(), resource);
  ASSERT_TRUE(onDisk);
  ASSERT_EQ(onDisk->reflectors.size(), 2u);
  EXPECT_EQ(onDisk->reflectors[0]->rotation, engine::Vector3(0.f, 135.f, 0.f));
  EXPECT_EQ(onDisk->reflectors[1]->rotation.y, 135.f) << "the other mirror is untouched";
  ASSERT_EQ(onDisk->laserLaunchers.size(), 1u);
  EXPECT_EQ(onDisk->laserLaunchers[0]->laserType, Laser::GREEN);
  // The file reloads to the records the editor holds and rebuilt from.
  EXPECT_EQ(Text(*onDisk), Text(*w.editor->activeStageData()));
  EXPECT_EQ(Text(*onDisk), ReadFile(data.Stage(resource)));
  EXPECT_NE(ReadFile(data.Stage(resource)), before);
  EXPECT_FALSE(fs::exists(data.Stage(resource).string() + ".tmp"));

  // Exactly the two edits changed: the rest of the file is as it was.
  auto original = StageLoader::LoadFromString(before, "before");
  // Makes the same two edits on the records of the old file. If the texts then match, nothing else
  // in the stage has changed.
  original->reflectors[0]->rotation = {0.f, 135.f, 0.f};
  original->laserLaunchers[0]->laserType = Laser::GREEN;
  EXPECT_EQ(Text(*onDisk), Text(*original));

  // The stage on screen is the rebuilt one.
  launchers = w.Placed<LaserLauncher>();
  ASSERT_EQ(launchers.size(), 1u);
  EXPECT_EQ(launchers[0]->LaserType(), Laser::GREEN);
  // Two fixed mirrors, one launcher, one target and one turning mirror make five.
  EXPECT_EQ(static_cast<size_t>(w.editor->objectRoot()->childCount()), 5u);
}

TEST(EditorSave, OnlyDirectChildrenAreSavedAndStrangersAreReported) {
  ScratchData data({"lv1"});
  EditorWorld w(data.dir());
  engine::Engine& e = w.world.engine;
  // A plain game object without any placement behaviour, put directly under the root where saving
  // will meet it.
  e.CreateGameObject("Stranger", w.editor->objectRoot());
  engine::LogCapture log;
  w.Save();
  // The object is skipped with a warning that also gives the index of the stage, and the save goes
  // on with the others.
  EXPECT_EQ(log.Count("Warning - EditScene::SaveStageData() - Object Script is null..."), 1);
  EXPECT_EQ(log.Count("StageIndex = 0"), 1);
  // The stranger went with the rest; stage 0 (one rotate container with
  // its mirror, a target, a launcher) was rebuilt as it was.
  EXPECT_EQ(w.editor->objectRoot()->childCount(), 3);
  const auto& stage = *w.editor->activeStageData();
  ASSERT_EQ(stage.rotateContainers.size(), 1u);
  EXPECT_EQ(stage.rotateContainers[0]->childObjectKind, REFLECTOR);
  ASSERT_TRUE(stage.rotateContainers[0]->childParam);
}

// The scratch data holds ten stages, so index 50 has none. LoadStage then leaves no active stage,
// and a save must report failure and touch no file, above all not the stage that was open before.
TEST(EditorSave, NoStageAtTheIndexWritesNothing) {
  ScratchData data({"lv1"});
  EditorWorld w(data.dir());
  w.editor->LoadStage(50);
  EXPECT_EQ(w.editor->activeStageData(), nullptr);
  const std::string before = ReadFile(data.Stage("Stage/Data/lv1/stage_01"));
  w.editor->OnSaveStageData();
  EXPECT_FALSE(w.editor->lastWriteOk());
  EXPECT_EQ(ReadFile(data.Stage("Stage/Data/lv1/stage_01")), before);
}

TEST(EditorSaveKeys, ShortKeysGetUniqueNewOnesAndLongKeysStay) {
  ScratchData data({"lv1", "lv2"});
  const std::string resource = "Stage/Data/lv1/stage_05";
  {
    // The short key has to be on disk before the editor is built, because the editor reads the
    // stages when it starts.
    auto stage = StageLoader::LoadResource(data.dir(), resource);
    stage->saveKey = "abc";
    ASSERT_TRUE(StageLoader::SaveResource(*stage, data.dir()));
  }
  EditorWorld w(data.dir());
  const auto& levels = w.editor->stageDataList()->level;
  // Both lists are filled in flat order. The loop further down walks the levels in the same order,
  // with i as the index into them.
  std::vector<std::string> keysBefore, filesBefore;
  for (const LevelData& level : levels)
    for (const auto& s : level.stageData) {
      keysBefore.push_back(s->saveKey);
      filesBefore.push_back(ReadFile(data.Stage(s->resourcePath)));
    }

  w.editor->OnShowCreateStageSaveKeyWindow();
  EXPECT_TRUE(w.keyWindow->activeSelf());
  w.editor->OnCreateStageSaveKey();
  EXPECT_FALSE(w.keyWindow->activeSelf());
  EXPECT_TRUE(w.editor->lastWriteOk());

  std::set<std::string> keys;
  size_t i = 0;
  for (const LevelData& level : levels) {
    for (const auto& s : level.stageData) {
      // A set drops duplicates, so 20 entries for 20 stages means that the new key also differs
      // from all the existing ones.
      keys.insert(s->saveKey);
      const std::string file = ReadFile(data.Stage(s->resourcePath));
      if (s->resourcePath != resource) {
        EXPECT_EQ(s->saveKey, keysBefore[i]) << s->resourcePath;
        EXPECT_EQ(file, filesBefore[i]) << s->resourcePath;
      } else {
        // The new key has 15 characters, drawn from small letters and digits.
        ASSERT_EQ(s->saveKey.size(), 15u);
        for (char c : s->saveKey) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << s->saveKey;
        EXPECT_EQ(StageLoader::LoadResource(data.dir(), resource)->saveKey, s->saveKey) << "the key is on disk";
      }
      ++i;
    }
  }
  EXPECT_EQ(keys.size(), 20u) << "every key differs from every other";

  // A second run finds nothing short and leaves every file alone.
  std::vector<std::string> filesAfter;
  for (const LevelData& level : levels)
    for (const auto& s : level.stageData) filesAfter.push_back(ReadFile(data.Stage(s->resourcePath)));
  const std::string firstKey = levels[0].stageData[4]->saveKey;
  // The new key is itself long enough, so running again must neither replace it nor write a
  // different file. Keys have to stay the same from one run to the next.
  w.editor->OnCreateStageSaveKey();
  EXPECT_EQ(levels[0].stageData[4]->saveKey, firstKey);
  i = 0;
  for (const LevelData& level : levels)
    for (const auto& s : level.stageData) EXPECT_EQ(ReadFile(data.Stage(s->resourcePath)), filesAfter[i++]);
}

TEST(EditorRandomString, KeysAreMadeOfTheThirtySixCharacters) {
  testing_support::World world;
  using Utillity::RandomStringCreator;
  // A length of zero or less gives an empty string instead of an error.
  EXPECT_EQ(RandomStringCreator::GetRamdomString(0), "");
  EXPECT_EQ(RandomStringCreator::GetRamdomString(-3), "");

  std::string expected;
  for (const std::string& s : RandomStringCreator::Strings()) expected += s;
  EXPECT_EQ(expected, "abcdefghijklmnopqrstuvwxyz1234567890");

  // Long enough that every one of the 36 turns up, and nothing else does.
  const std::string s = RandomStringCreator::GetRamdomString(3000);
  ASSERT_EQ(s.size(), 3000u);
  EXPECT_EQ(std::set<char>(s.begin(), s.end()), std::set<char>(expected.begin(), expected.end()));
}

// Edits act on live objects, and the save then has to carry them into the file and back. Edits
// that change what a carrier holds return an object that must be used from then on, since the
// carrier is rebuilt.
TEST(EditorDesign, AddedObjectsAndCarrierEditsAreSavedAndRebuilt) {
  ScratchData data({"lv1"});
  EditorWorld w(data.dir());
  EditScene& ed = *w.editor;
  const int before = ed.objectRoot()->childCount();

  engine::GameObject* block = ed.AddObject(BLOCK, {4.f, 2.f, -6.f});
  ASSERT_NE(block, nullptr);
  // The move is relative: (4, 2, -6) with -2 in y becomes (4, 0, -6), the position expected in the
  // file.
  ed.MoveObject(block, {0.f, -2.f, 0.f});
  engine::GameObject* mover = ed.AddObject(MOVE_CONTAINER, {-6.f, 0.f, 6.f});
  ASSERT_NE(mover, nullptr);
  ed.MoveObject(mover, {0.f, 0.f, -2.f});  // the track goes along
  // The variable is assigned again because the old container is replaced. The track survives the
  // rebuild: it starts at (-6, 0, 4), the moved position, and ends two units further along x at
  // (-4, 0, 4).
  mover = ed.SetChildKind(mover, FOCUS);
  ASSERT_NE(mover, nullptr);
  engine::GameObject* table = ed.AddObject(ROTATE_TABLE_CONTAINER, {6.f, 0.f, 6.f});
  // A new table already carries a mirror at its front, so adding a block on the left makes two
  // children. The turn of 45 then applies to the front one alone.
  table = ed.SetTableChild(table, PlacementRotateTableContainer::LEFT, BLOCK);
  table = ed.TurnChild(table, {0.f, 1.f, 0.f}, 45.f, PlacementRotateTableContainer::FRONT);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetComponent<RotateTableContainer>()->ChildGimmicks().size(), 2u);
  // The stage's rotate container now carries nothing; its mirror is gone.
  auto* carrier = w.Placed<RotateContainer>().at(0);
  // Taking the child away rebuilds the carrier empty but does not delete it, so the number of
  // objects under the root stays the same.
  EXPECT_NE(ed.SetChildKind(carrier->gameObject(), _NONE), nullptr);
  engine::GameObject* doomed = ed.AddObject(THROUGH_BLOCK, {0.f, 4.f, 0.f});
  ed.DeleteObject(doomed);
  EXPECT_EQ(ed.AddObject(LASER, {0.f, 0.f, 0.f}), nullptr) << "beam segments are never placed";
  // Block, mover and table are the three additions. The deleted object is gone at once, before any
  // frame has run, and the refused one was never made.
  EXPECT_EQ(ed.objectRoot()->childCount(), before + 3);
  w.world.Step();
  w.Save();

  const auto onDisk = StageLoader::LoadResource(data.dir(), "Stage/Data/lv1/stage_01");
  ASSERT_TRUE(onDisk);
  ASSERT_EQ(onDisk->blocks.size(), 1u);
  EXPECT_EQ(onDisk->blocks[0]->position, engine::Vector3(4.f, 0.f, -6.f));
  EXPECT_TRUE(onDisk->throughBlocks.empty());
  ASSERT_EQ(onDisk->moveContainers.size(), 1u);
  const PlacementMoveContainer& mc = *onDisk->moveContainers[0];
  EXPECT_EQ(mc.position, engine::Vector3(-6.f, 0.f, 4.f));
  EXPECT_EQ(mc.startPoint, engine::Vector3(-6.f, 0.f, 4.f));
  EXPECT_EQ(mc.endPoint, engine::Vector3(-4.f, 0.f, 4.f));
  EXPECT_EQ(mc.childObjectKind, FOCUS);
  ASSERT_EQ(onDisk->rotateTableContainers.size(), 1u);
  const auto& children = onDisk->rotateTableContainers[0]->childObjectParams;
  ASSERT_EQ(children.size(), 2u);
  // The children are written front first, then left. The front mirror's angle is kept in the
  // general vector1 field of its parameters.
  EXPECT_EQ(children[0]->positionDir, PlacementRotateTableContainer::FRONT);
  EXPECT_EQ(children[0]->childObjectKind, REFLECTOR);
  EXPECT_EQ(children[0]->childParam->vector1, engine::Vector3(0.f, 45.f, 0.f));
  EXPECT_EQ(children[1]->positionDir, PlacementRotateTableContainer::LEFT);
  EXPECT_EQ(children[1]->childObjectKind, BLOCK);
  ASSERT_EQ(onDisk->rotateContainers.size(), 1u);
  EXPECT_EQ(onDisk->rotateContainers[0]->childObjectKind, _NONE);

  // Rebuilt from the file: the same objects stand in the scene again.
  EXPECT_EQ(ed.objectRoot()->childCount(), before + 3);
  auto movers = w.Placed<MoveContainer>();
  ASSERT_EQ(movers.size(), 1u);
  EXPECT_EQ(movers[0]->ChildGimmickKind(), FOCUS);
  // Point 1 is the end of the track; it must match the end point in the file, so the live track
  // was rebuilt from the saved record.
  EXPECT_EQ(movers[0]->GetMovePoint(1), engine::Vector3(-4.f, 0.f, 4.f));
  EXPECT_EQ(w.Placed<RotateContainer>().at(0)->ChildGimmick(), nullptr);
}

// Live objects may share their parameters with the stage's records. An edit therefore has to work
// on a copy, or the stage would change without a save.
TEST(EditorDesign, EditsNeverReachTheStageBeforeItIsSaved) {
  ScratchData data({"lv1"});
  EditorWorld w(data.dir());
  const StageData& stage = *w.editor->activeStageData();
  const std::string before = Text(stage);
  auto* carrier = w.Placed<RotateContainer>().at(0);
  // The carrier's parameters as they were before the edit. The rebuilt carrier must hold different
  // ones, which shows that the turn was made on a copy.
  const auto sharedParam = carrier->ChildObjectParam();
  const int sibling = carrier->transform().GetSiblingIndex();
  // After this call the old carrier pointer is no longer the object in the scene; only the
  // returned one is used below.
  engine::GameObject* rebuilt = w.editor->TurnChild(carrier->gameObject(), {0.f, 1.f, 0.f}, 90.f);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt->GetComponent<RotateContainer>()->ChildObjectParam(), sharedParam);
  EXPECT_EQ(Text(stage), before) << "the stage's own records are untouched until it is saved";
  // The rebuilt carrier keeps its place among the root's children.
  EXPECT_EQ(w.Placed<RotateContainer>().at(0)->gameObject(), rebuilt);
  // Placed objects are listed in child order, so a rebuilt carrier added at the end would change
  // its place among the others.
  EXPECT_EQ(rebuilt->transform().GetSiblingIndex(), sibling);
}

}  // namespace
