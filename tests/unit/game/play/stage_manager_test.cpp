/*
 * Runs the stage manager on hand-made stage tables: it turns a stage's records into objects,
 * captions the stage, finds the next one after a clear and hands a stage over a scene load.
 * Recording behaviours note what their Setup received, so the records can be compared with what
 * reached each object. Build only wires the managers, the object root and the caption; the stage
 * itself is built on the following step. A stage given through SetStageInfo before that step takes
 * precedence over the debug stage.
 */
#include "game/play/stage_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/reflector.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/gimmicks/through_block.h"
#include "game/play/game_manager.h"
#include "game/play/placement_builder.h"
#include "play_fixture.h"

namespace {

using namespace Veltrane;
using engine::Vector3;
using Table = PlacementRotateTableContainer;

// What a placed object's Setup received, and when.
struct SetupLog {
  // Tells an object that was left as created from one that was set up with a null record, since
  // param is null in both cases.
  bool setUp = false;
  GameManager* gameMgr = nullptr;
  std::shared_ptr<ObjectParam> param;
  // Noted inside Setup because the child's record has to be there before Setup runs. Reading it
  // after the build would not prove that order.
  std::shared_ptr<ObjectParam> childParamAtSetup;
  size_t tableChildrenAtSetup = 0;
};

// A placed object that keeps a SetupLog; the real behaviour of its kind is
// left out, so only the stage manager is tested.
template <class Base>
class Recorder : public Base, public SetupLog {
  ENGINE_COMPONENT(Recorder)
 public:
  // Stands in for the Setup of the kind and notes the arguments together with the child records
  // already attached at that moment.
  void Setup(GameManager* gm, std::shared_ptr<ObjectParam> p) override {
    setUp = true;
    gameMgr = gm;
    param = p;
    // The requires expression holds for bases whose ChildObjectParam() gives something with an
    // int1, the containers with a single child. Other kinds compile without this statement. A
    // turntable keeps a list of children, so the next statement asks for its type instead.
    if constexpr (requires(Base& b) { b.ChildObjectParam()->int1; }) childParamAtSetup = this->ChildObjectParam();
    if constexpr (std::is_base_of_v<RotateTableContainer, Base>) tableChildrenAtSetup = this->ChildObjectParams().size();
    // Goes to ObjectBase and not to Base, which skips the kind's own set-up but still keeps the
    // game manager. param holds its own reference by now, so p can be moved away.
    ObjectBase::Setup(gm, std::move(p));
  }
};

// The rotation goes into vector1 because the builder reads it from there: it comes out again as
// vector3 of a move container's record and as vector1 of a rotate container's.
std::shared_ptr<ObjectParam> ChildParam(const Vector3& rotation, int32_t int1 = 0) {
  auto p = std::make_shared<ObjectParam>();
  p->vector1 = rotation;
  p->int1 = int1;
  return p;
}

// Fits each placement type used here, since they share position and rotation. Fields of a single
// kind, such as laserType or the end points, are filled in by the test afterwards.
template <class T>
std::shared_ptr<T> At(const Vector3& pos, const Vector3& rot = Vector3(0.f)) {
  auto r = std::make_shared<T>();
  r->position = pos;
  r->rotation = rot;
  return r;
}

class StageManagerTest : public play_test::PlayTest {
 protected:
  // Pairs each recorder with the kind its template is looked up by. The three containers get no
  // collider of their own.
  StageManagerTest() {
    auto* block = MakeTemplate<Recorder<Block>>("Block", BLOCK);
    auto* through = MakeTemplate<Recorder<ThroughBlock>>("ThroughBlock", THROUGH_BLOCK);
    auto* mirror = MakeTemplate<Recorder<Reflector>>("Reflector", REFLECTOR);
    auto* focus = MakeTemplate<Recorder<Focus>>("Focus", FOCUS);
    auto* launcher = MakeTemplate<Recorder<LaserLauncher>>("LaserLauncher", LASER_LAUNCHER);
    auto* mover = MakeTemplate<Recorder<MoveContainer>>("MoveContainer", MOVE_CONTAINER, false);
    auto* rotator = MakeTemplate<Recorder<RotateContainer>>("RotateContainer", ROTATE_CONTAINER, false);
    auto* turntable = MakeTemplate<Recorder<RotateTableContainer>>("RotateTable", ROTATE_TABLE_CONTAINER, false);
    // The order of the entries matters: one test drops the first two as block and through block,
    // another instantiates entry 0 as a block.
    objects = std::make_shared<ObjectTable>();
    for (auto* t : {block, through, mirror, focus, launcher, mover, rotator, turntable})
      objects->ObjectTemplates.emplace_back(t);
  }

  // The manager's object, with the object root below it (so the stage
  // offset moves the placed objects), a game manager and a caption.
  void Build(std::shared_ptr<StageTable> stageTable, std::shared_ptr<StageData> debugStage) {
    // A test may build more than once; sm, root, gm and caption then point at the newest set, and
    // the scene test depends on that.
    auto* smObj = w.engine.CreateGameObject("StageManager");
    smObj->SetTag("StageManager");
    sm = smObj->AddComponent<StageManager>();
    root = &w.engine.CreateGameObject("Objects", &smObj->transform())->transform();
    gm = w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    caption = w.engine.CreateGameObject("StageText")->AddComponent<engine::ui::Text>();
    gm->SetObjectTable(objects);
    // The two managers need each other: gm answers GetObjectTransform from the objects of sm, and
    // sm passes gm to each object's Setup.
    gm->SetStageManager(sm);
    sm->SetGameManager(gm);
    sm->SetObjectRoot(root);
    sm->SetStageText(caption);
    sm->SetStageTable(std::move(stageTable));
    sm->SetDebugStageData(std::move(debugStage));
  }

  // An empty reference comes out as _NONE, so a lost object makes a comparison fail instead of
  // being dereferenced.
  std::vector<OBJECT_KIND> Kinds(const std::vector<engine::Ref<ObjectBase>>& list) const {
    std::vector<OBJECT_KIND> out;
    for (const auto& o : list) out.push_back(o ? o->Kind() : _NONE);
    return out;
  }
  // ObjectBase and SetupLog are unrelated bases of Recorder, so only a dynamic_cast gets from one
  // to the other. It gives null for an object that is not a Recorder. An index past the end
  // throws.
  const SetupLog* Log(size_t index) const { return dynamic_cast<const SetupLog*>(sm->objects().at(index).Get()); }
  template <class T>
  Recorder<T>* Rec(size_t index) const {
    return dynamic_cast<Recorder<T>*>(sm->objects().at(index).Get());
  }

  std::shared_ptr<ObjectTable> objects;
  StageManager* sm = nullptr;
  GameManager* gm = nullptr;
  engine::Transform* root = nullptr;
  engine::ui::Text* caption = nullptr;
};

TEST_F(StageManagerTest, BuildsTheKindsInAFixedOrderAndHandsEachItsRecords) {
  auto table = MakeTable({1});
  auto stage = table->level[0].stageData[0];
  stage->offsetPosition = {1.f, 2.f, 3.f};
  // Mirrors are filled in first here but are expected after the blocks, so the order of the result
  // comes from the builder and not from the order in which a stage was filled.
  stage->reflectors = {At<PlacementReflector>({0.f, 0.f, 2.f}, {0.f, 45.f, 0.f}), At<PlacementReflector>({2.f, 0.f, 2.f})};
  stage->blocks = {At<PlacementBlock>({4.f, 0.f, 0.f})};
  stage->throughBlocks = {At<PlacementThroughBlock>({6.f, 0.f, 0.f})};
  stage->focuses = {At<PlacementFocus>({0.f, 2.f, 0.f})};
  auto launcher = At<PlacementLaserLauncher>({-4.f, 0.f, 0.f}, {0.f, 90.f, 0.f});
  launcher->laserType = LaserTypes::YELLOW;
  stage->laserLaunchers = {launcher};
  auto move = At<PlacementMoveContainer>({0.f, -2.f, 0.f});
  move->startPoint = {0.f, -2.f, 0.f};
  move->endPoint = {0.f, -2.f, 4.f};
  move->childObjectKind = BLOCK;
  move->childParam = ChildParam({0.f, 90.f, 0.f}, 7);
  stage->moveContainers = {move};
  auto rotate = At<PlacementRotateContainer>({0.f, 0.f, -2.f});
  rotate->childObjectKind = LASER_LAUNCHER;
  rotate->childParam = ChildParam({0.f, 270.f, 0.f}, LaserTypes::GREEN);
  stage->rotateContainers = {rotate};
  stage->rotateTableContainers = {At<Table>({0.f, 4.f, 0.f})};
  Build(table, nullptr);
  sm->SetStageInfo(stage, 0, 0);
  // SetStageInfo only stores the stage and its indices; no object exists until the step.
  EXPECT_FALSE(sm->IsLoadedObjects());

  w.Step();
  ASSERT_TRUE(sm->IsLoadedObjects());
  EXPECT_EQ(Kinds(sm->objects()), (std::vector<OBJECT_KIND>{BLOCK, THROUGH_BLOCK, REFLECTOR, REFLECTOR, FOCUS,
                                                            LASER_LAUNCHER, MOVE_CONTAINER, ROTATE_CONTAINER,
                                                            ROTATE_TABLE_CONTAINER}));
  EXPECT_EQ(Kinds(sm->gimmicks()), (std::vector<OBJECT_KIND>{MOVE_CONTAINER, ROTATE_CONTAINER, ROTATE_TABLE_CONTAINER}));
  // The gimmick list refers to the same objects as the full list. Only the three containers are in
  // it, in the order in which they were built.
  EXPECT_EQ(sm->gimmicks()[0], sm->objects()[6]);
  EXPECT_EQ(root->childCount(), 9);

  // Placed at their world values, then moved with the stage by its offset.
  const Vector3 offset(1.f, 2.f, 3.f);
  auto* mirror = Rec<Reflector>(2);
  EXPECT_EQ(mirror->transform().parent(), root);
  // The mirror ends at (0, 0, 2) + (1, 2, 3) = (1, 2, 5). Had the manager been moved before the
  // objects were placed, setting their world positions would have cancelled the offset and left
  // (0, 0, 2).
  const Vector3 p = mirror->transform().position() - (Vector3(0.f, 0.f, 2.f) + offset);
  EXPECT_LT(glm::length(p), 1e-5f);
  EXPECT_NEAR(mirror->transform().eulerAngles().y, 45.f, 1e-3f);
  EXPECT_LT(glm::length(sm->transform().position() - offset), 1e-6f);

  // Every object is set up with the game manager; plain ones get no record.
  for (size_t i = 0; i < sm->objects().size(); ++i) {
    SCOPED_TRACE(i);
    const SetupLog* log = Log(i);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->setUp);
    EXPECT_EQ(log->gameMgr, gm);
    // Indices 0 to 4 are the block, the through block, two mirrors and the focus. From 5 on come
    // the launcher and the containers, which do get a record.
    if (i < 5) { EXPECT_EQ(log->param, nullptr); }
  }

  // A launcher gets a fresh record holding its colour.
  auto* l = Rec<LaserLauncher>(5);
  ASSERT_NE(l->param, nullptr);
  EXPECT_EQ(l->param->int1, LaserTypes::YELLOW);
  EXPECT_EQ(l->param->vector1, Vector3(0.f));

  // A move container: its child's own record by reference before Setup,
  // and a fresh record of points, child rotation and kind.
  auto* m = Rec<MoveContainer>(6);
  // Pointers are compared, so the container must hold the stage's own record and not an equal
  // copy.
  EXPECT_EQ(m->childParamAtSetup, move->childParam);
  ASSERT_NE(m->param, nullptr);
  // The container's record is a separate one. Its int1 carries the kind of the child, while the
  // child's own int1, here 7, stays in the child's record.
  EXPECT_NE(m->param, move->childParam);
  EXPECT_EQ(m->param->vector1, move->startPoint);
  EXPECT_EQ(m->param->vector2, move->endPoint);
  EXPECT_EQ(m->param->vector3, Vector3(0.f, 90.f, 0.f));
  EXPECT_EQ(m->param->int1, BLOCK);

  auto* r = Rec<RotateContainer>(7);
  EXPECT_EQ(r->childParamAtSetup, rotate->childParam);
  ASSERT_NE(r->param, nullptr);
  EXPECT_NE(r->param, rotate->childParam);
  // This container has no end points, so the child's rotation takes vector1, where the move
  // container has its start point, and vector2 stays zero.
  EXPECT_EQ(r->param->vector1, Vector3(0.f, 270.f, 0.f));
  EXPECT_EQ(r->param->int1, LASER_LAUNCHER);
  EXPECT_EQ(r->param->vector2, Vector3(0.f));

  // Playing a stage also marks its save record as played.
  EXPECT_TRUE(Record(stage)->isPlay);
}

TEST_F(StageManagerTest, ATurntableGetsAllItsChildRecordsButOnlySixPacked) {
  auto table = MakeTable({1});
  auto stage = table->level[0].stageData[0];
  auto turntable = At<Table>({0.f, 0.f, 0.f});
  // Child n: kind n % 5, side n % 7, rotation (n, 10n, 0).
  for (int n = 0; n < 8; ++n) {
    auto c = std::make_shared<Table::ChildObjectParam>();
    // Kind and side both equal n for children 0 to 4. Child 5 is the first to tell them apart,
    // with kind 0 and side 5, so mixing up the two fields shows there.
    c->childObjectKind = static_cast<OBJECT_KIND>(n % 5);
    c->positionDir = static_cast<Table::POSITION_DIR>(n % 7);
    c->childParam = ChildParam({static_cast<float>(n), 10.f * static_cast<float>(n), 0.f});
    turntable->childObjectParams.push_back(c);
  }
  stage->rotateTableContainers = {turntable};
  // Passed as the debug stage, so no SetStageInfo is needed before the step.
  Build(table, stage);
  w.Step();

  auto* t = Rec<RotateTableContainer>(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tableChildrenAtSetup, 8u) << "every record is appended before Setup";
  ASSERT_EQ(t->ChildObjectParams().size(), 8u);
  for (size_t n = 0; n < 8; ++n) EXPECT_EQ(t->ChildObjectParams()[n], turntable->childObjectParams[n]);

  const ObjectParam& p = *t->param;
  const std::vector<Vector3> rotations = {p.vector1, p.vector2, p.vector3, p.vector4, p.vector5, p.vector6};
  // The numbers are not laid out child by child. Kinds of children 0 to 3 are in int1 to int4 and
  // their sides in int5 to int8; child 4 then takes int9 and int10, and child 5 takes int11 and
  // int12. The two lists bring them back into child order.
  const std::vector<int32_t> kinds = {p.int1, p.int2, p.int3, p.int4, p.int9, p.int11};
  const std::vector<int32_t> sides = {p.int5, p.int6, p.int7, p.int8, p.int10, p.int12};
  // Only children 0 to 5 are compared in the packed record; 6 and 7 are found in the appended list
  // checked above.
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(rotations[static_cast<size_t>(n)], Vector3(static_cast<float>(n), 10.f * static_cast<float>(n), 0.f));
    EXPECT_EQ(kinds[static_cast<size_t>(n)], n % 5);
    EXPECT_EQ(sides[static_cast<size_t>(n)], n % 7);
  }
}

// The editor builds through the same routine but leaves a turntable with no
// child entry as created; one with entries it sets up as play does.
TEST_F(StageManagerTest, TheEditorsBuildLeavesOnlyAnEmptyTurntableUnsetUp) {
  // Needed for gm and root only. The world is never stepped here, because BuildPlacedObject is
  // called directly.
  Build(MakeTable({1}), nullptr);
  PlacementBuildOptions editor;
  editor.setUpEmptyTable = false;

  auto empty = At<Table>({0.f, 0.f, 0.f}, {0.f, 90.f, 0.f});
  auto* bare = dynamic_cast<Recorder<RotateTableContainer>*>(
      BuildPlacedObject(gm, root, ROTATE_TABLE_CONTAINER, *empty, editor));
  ASSERT_NE(bare, nullptr);
  // The turntable exists, hangs under the root and has its rotation; only the call to Setup was
  // left out.
  EXPECT_FALSE(bare->setUp);
  EXPECT_EQ(bare->transform().parent(), root);
  EXPECT_NEAR(bare->transform().eulerAngles().y, 90.f, 1e-3f);

  auto filled = At<Table>({2.f, 0.f, 0.f});
  auto child = std::make_shared<Table::ChildObjectParam>();
  child->childObjectKind = REFLECTOR;
  child->positionDir = static_cast<Table::POSITION_DIR>(3);
  filled->childObjectParams = {child};
  auto* stocked = dynamic_cast<Recorder<RotateTableContainer>*>(
      BuildPlacedObject(gm, root, ROTATE_TABLE_CONTAINER, *filled, editor));
  ASSERT_NE(stocked, nullptr);
  EXPECT_TRUE(stocked->setUp);
  EXPECT_EQ(stocked->tableChildrenAtSetup, 1u);
  ASSERT_NE(stocked->param, nullptr);
  // The first child is packed as in play, its kind in int1 and its side in int5.
  EXPECT_EQ(stocked->param->int1, REFLECTOR);
  EXPECT_EQ(stocked->param->int5, 3);

  // Every other kind is set up whatever the option says.
  auto* block = dynamic_cast<Recorder<Block>*>(BuildPlacedObject(gm, root, BLOCK, *At<PlacementBlock>({}), editor));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->setUp);
  EXPECT_EQ(block->gameMgr, gm);
}

TEST_F(StageManagerTest, RecordsThatCannotBeBuiltAreSkippedAndTheRestStands) {
  // No through-block template, and the block template carries a mirror.
  auto* fakeBlock = MakeTemplate<Recorder<Reflector>>("NotABlock", BLOCK);
  // Removes the block and through-block templates, then puts the mirror-carrying one where the
  // block was. A block record now finds a template of its kind with the wrong behaviour on it, and
  // a through-block record finds none at all.
  objects->ObjectTemplates.erase(objects->ObjectTemplates.begin(), objects->ObjectTemplates.begin() + 2);
  objects->ObjectTemplates.insert(objects->ObjectTemplates.begin(), engine::Ref<engine::GameObject>(fakeBlock));

  auto table = MakeTable({1});
  auto stage = table->level[0].stageData[0];
  stage->blocks = {At<PlacementBlock>({0.f, 0.f, 0.f})};
  stage->throughBlocks = {At<PlacementThroughBlock>({2.f, 0.f, 0.f})};
  // The null entry comes first, to show that skipping it does not end the loop over the records
  // behind it.
  stage->focuses = {nullptr, At<PlacementFocus>({4.f, 0.f, 0.f})};
  Build(table, stage);
  w.Step();
  EXPECT_TRUE(sm->IsLoadedObjects());
  EXPECT_EQ(Kinds(sm->objects()), std::vector<OBJECT_KIND>{FOCUS});
  EXPECT_EQ(root->childCount(), 2) << "the mismatched block was still created, only not listed";
}

TEST_F(StageManagerTest, GetObjectTransformAnswersTheFirstDirectChildOfAKind) {
  auto table = MakeTable({1});
  auto stage = table->level[0].stageData[0];
  stage->focuses = {At<PlacementFocus>({0.f, 0.f, 2.f}), At<PlacementFocus>({0.f, 0.f, 4.f})};
  stage->reflectors = {At<PlacementReflector>({2.f, 0.f, 0.f})};
  Build(table, stage);
  w.Step();
  engine::Transform* first = gm->GetObjectTransform(FOCUS);
  ASSERT_NE(first, nullptr);
  // Mirrors are built before focuses, so the list reads mirror, focus, focus, and the first focus
  // has index 1.
  EXPECT_EQ(first, &sm->objects()[1]->transform());
  EXPECT_EQ(sm->GetObjectTransform(REFLECTOR), &sm->objects()[0]->transform());
  EXPECT_EQ(sm->GetObjectTransform(BLOCK), nullptr);

  // Only the root's direct children count.
  auto* nested = w.engine.Instantiate(*objects->ObjectTemplates[0].Get(), &sm->objects()[0]->transform());
  // Makes sure that a block really is in the tree, two levels below the root. Without this the
  // null that follows would prove nothing.
  ASSERT_EQ(nested->GetComponent<ObjectBase>()->Kind(), BLOCK);
  EXPECT_EQ(sm->GetObjectTransform(BLOCK), nullptr);
  // With no root there is nothing to search, and the answer is null again.
  sm->SetObjectRoot(nullptr);
  EXPECT_EQ(sm->GetObjectTransform(FOCUS), nullptr);
}

TEST_F(StageManagerTest, CaptionNamesTheStageCountedFromOne) {
  auto table = MakeTable({3, 5, 5});
  Build(table, table->level[0].stageData[0]);
  w.Step();
  EXPECT_EQ(sm->stageData(), table->level[0].stageData[0]) << "no hand-over plays the debug stage";
  EXPECT_EQ(sm->LevelIndex(), 0);
  EXPECT_EQ(sm->StageIndex(), 0);
  EXPECT_EQ(caption->text(), "Stage 1 - 1");
  EXPECT_TRUE(Record(table->level[0].stageData[0])->isPlay);

  Build(table, table->level[0].stageData[0]);
  // Has to come before the step, which starts the stage. It then wins over the debug stage, and
  // the indices 2 and 4 are shown as 3 and 5.
  sm->SetStageInfo(table->level[2].stageData[4], 2, 4);
  w.Step();
  EXPECT_EQ(caption->text(), "Stage 3 - 5");
  EXPECT_EQ(sm->stageData(), table->level[2].stageData[4]);
  EXPECT_TRUE(Record(table->level[2].stageData[4])->isPlay);

  Build(table, table->level[0].stageData[0]);
  sm->SetStageText(nullptr);
  engine::LogCapture log;
  w.Step();
  EXPECT_EQ(log.Count("Warning - StageManager::SetupStageText() - StageText is null..."), 1);
}

TEST_F(StageManagerTest, TheClearUnlocksTheNextStageAcrossLevels) {
  struct Case {
    std::vector<int> shape;
    int level, stage;
    bool existNext;
    // Level and stage index of the expected next stage, counted from zero. It is empty in exactly
    // the rows where existNext is false.
    std::optional<std::pair<int, int>> next;
    // Stages whose files could not be loaded: stepped over.
    std::vector<std::pair<int, int>> broken = {};
  };
  // The search runs on through the level and then into the next one from stage 0. With (0, 9) and
  // (1, 0) broken, clearing (0, 8) therefore leads to (1, 1). In the last row the only later stage
  // is broken, so there is no next stage although the table still has an entry for it.
  const std::vector<Case> cases = {
      {{10, 10}, 0, 3, true, std::pair{0, 4}},
      {{10, 10}, 0, 9, true, std::pair{1, 0}},
      {{10, 10}, 1, 9, false, std::nullopt},
      {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 9, 9, false, std::nullopt},
      {{1, 2}, 0, 0, true, std::pair{1, 0}},
      {{10, 10}, 0, 3, true, std::pair{0, 5}, {{0, 4}}},
      {{10, 10}, 0, 8, true, std::pair{1, 1}, {{0, 9}, {1, 0}}},
      {{2}, 0, 0, false, std::nullopt, {{0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << "," << c.stage << " with " << c.broken.size() << " broken");
    auto table = MakeTable(c.shape);
    for (const auto& [l, st] : c.broken) {
      auto& stage = table->level[static_cast<size_t>(l)].stageData[static_cast<size_t>(st)];
      // The entry is replaced and not removed, so the indices of the later stages do not shift.
      // The new stage has a loadError to tell it by.
      stage = std::make_shared<StageData>();
      stage->loadError = "Stage/x.asset: cannot read the file: it does not exist";
    }
    auto played = table->level[static_cast<size_t>(c.level)].stageData[static_cast<size_t>(c.stage)];
    Build(table, nullptr);
    sm->SetStageInfo(played, c.level, c.stage);
    w.Step();
    EXPECT_EQ(sm->ExistNextStage(), c.existNext);
    // Taken after the step, so whatever the start of the stage writes is already included and any
    // difference comes from StageClear.
    const auto before = save_test::StampsIn(saveDir());

    sm->StageClear();
    EXPECT_TRUE(Record(played)->isClear);
    if (c.next) {
      auto next = table->level[static_cast<size_t>(c.next->first)].stageData[static_cast<size_t>(c.next->second)];
      EXPECT_EQ(sm->nextStageData(), next);
      EXPECT_EQ(sm->nextLevelIndex(), c.next->first);
      EXPECT_EQ(sm->nextStageIndex(), c.next->second);
      EXPECT_FALSE(Record(next)->isLock);
    } else {
      EXPECT_EQ(sm->nextStageData(), nullptr);
      // Only the played stage's own record was written.
      auto after = save_test::StampsIn(saveDir());
      // The clear writes the played stage's own file, so that one is left out on both sides. A
      // record unlocked by mistake would still make the rest differ.
      after.erase(played->saveKey + ".dat");
      auto unchanged = before;
      unchanged.erase(played->saveKey + ".dat");
      EXPECT_EQ(after, unchanged);
    }
  }
}

TEST_F(StageManagerTest, ClearWithoutStageOrTableWarns) {
  auto table = MakeTable({2});
  // The stage is given directly, without a table. It can be played and cleared, but there is
  // nothing to search for the next one.
  Build(nullptr, table->level[0].stageData[0]);
  w.Step();
  {
    engine::LogCapture log;
    sm->StageClear();
    EXPECT_EQ(log.Count("Warning - StageManager::GetNextStageData() - Stage Table is null..."), 1);
    EXPECT_TRUE(Record(table->level[0].stageData[0])->isClear) << "the clear itself is still recorded";
    EXPECT_EQ(sm->nextStageData(), nullptr);
  }
  // The opposite case: a table but no stage, so the clear stops at its first requirement.
  Build(table, nullptr);
  w.Step();
  // Capturing starts after the step, so only lines logged by the clear are counted.
  engine::LogCapture log;
  sm->StageClear();
  EXPECT_EQ(log.Count("Warning - StageManager::StageClear() - Stage Data is null..."), 1);
}

TEST_F(StageManagerTest, ConfettiMarksTheWonShape) {
  using Shape = StageManager::ConfettiShape;
  struct Case {
    Shape shape;
    bool heart, star, lightning;
  };
  // SQUARE has no flag of its own and must leave all three unset.
  for (const Case& c : {Case{Shape::HEART, true, false, false}, Case{Shape::STAR, false, true, false},
                        Case{Shape::LIGHTNING, false, false, true}, Case{Shape::SQUARE, false, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    // A new table for each shape brings new save keys, so a mark from the shape before cannot
    // carry over.
    auto table = MakeTable({1});
    Build(table, table->level[0].stageData[0]);
    w.Step();
    sm->MarkedConfetti(c.shape);
    auto rec = Record(table->level[0].stageData[0]);
    EXPECT_EQ(rec->haveHeartConfetti, c.heart);
    EXPECT_EQ(rec->haveStarConfetti, c.star);
    EXPECT_EQ(rec->haveLightningConfetti, c.lightning);
  }
}

// Retry and next stage hand the stage to the manager of the reloaded scene.
TEST_F(StageManagerTest, ReloadAndNextStageHandTheStageOverThroughASceneLoad) {
  auto table = MakeTable({3, 1});
  auto debugStage = table->level[0].stageData[0];
  // The function runs again at every load of the scene and captures by reference, so after a load
  // sm, gm, root and caption point at the new objects. The captured locals have to live until the
  // last load, which they do as variables of this test.
  w.engine.sceneManager().Register("PlayTest", [&](engine::Engine&) { Build(table, debugStage); });
  w.engine.sceneManager().LoadSceneNow("PlayTest");
  sm->SetStageInfo(table->level[0].stageData[2], 0, 2);
  w.Step();
  // Building the scene again overwrites sm, so the old manager is kept in a reference of its own,
  // which turns null when that manager is destroyed.
  engine::Ref<StageManager> first = sm;

  // Reload does not load the scene. It leaves the current stage for the next manager, and the
  // separate LoadScene call takes effect within the following step.
  first->Reload();
  w.engine.sceneManager().LoadScene("PlayTest");
  w.Step();
  auto* found = w.engine.FindWithTag("StageManager")->GetComponent<StageManager>();
  ASSERT_EQ(found, sm);
  ASSERT_EQ(first.Get(), nullptr) << "the old scene is gone";
  EXPECT_EQ(sm->stageData(), table->level[0].stageData[2]);
  EXPECT_EQ(sm->LevelIndex(), 0);
  EXPECT_EQ(sm->StageIndex(), 2);
  w.Step();
  EXPECT_EQ(caption->text(), "Stage 1 - 3");

  // The last stage of level 1 clears into level 2.
  sm->StageClear();
  // Hands over what StageClear has just found, so the clear has to come first. After stage index 2
  // of the first level, the last of its three, that is stage 0 of the second.
  sm->NextStage();
  w.engine.sceneManager().LoadScene("PlayTest");
  w.Step(2);
  EXPECT_EQ(sm->stageData(), table->level[1].stageData[0]);
  EXPECT_EQ(sm->LevelIndex(), 1);
  EXPECT_EQ(sm->StageIndex(), 0);
  EXPECT_EQ(caption->text(), "Stage 2 - 1");

  // The hand-over runs once: a plain load plays the debug stage. So does a
  // next stage that does not exist.
  w.engine.sceneManager().LoadScene("PlayTest");
  w.Step(2);
  EXPECT_EQ(sm->stageData(), debugStage);
  EXPECT_EQ(caption->text(), "Stage 1 - 1");
  // This is the last stage of the whole table, so the clear finds no next one and NextStage has
  // nothing to leave for the manager that follows.
  sm->SetStageInfo(table->level[1].stageData[0], 1, 0);
  sm->StageClear();
  ASSERT_EQ(sm->nextStageData(), nullptr);
  sm->NextStage();
  w.engine.sceneManager().LoadScene("PlayTest");
  w.Step(2);
  EXPECT_EQ(sm->stageData(), debugStage);
}

}  // namespace
