/*
 * Runs the stage editor: it lists the stages found on disk, builds the chosen one as live objects
 * under a root transform, lets a designer change them, and writes the result back. While editing,
 * the live objects are the truth; the stage's records are emptied and rebuilt from the root's
 * children on saving. CreatePlacement builds an object and remembers the numbers it was built
 * from, so that MakeRecord can later give back the exact loaded values for what was not moved.
 * Edits to a carried child go record first: MakeRecord reads the carrier, the record is changed,
 * and Replace builds a new carrier from it. Old objects have to be removed before a stage is
 * loaded, because removal also forgets the remembered poses.
 */
#include "game/editor/edit_scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"
#include "game/editor/random_string_creator.h"
#include "game/editor/stage_select_button.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/reflector.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/gimmicks/through_block.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/object_creator.h"
#include "game/play/placement_builder.h"
#include "game/stage/stage_io.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace fs = std::filesystem;

namespace {

using TableChild = PlacementRotateTableContainer::ChildObjectParam;
using POSITION_DIR = PlacementRotateTableContainer::POSITION_DIR;

// RemovePlacementObjects knows the root by this name and spares it, so the scene object that
// m_objectRootTransform points at has to carry exactly this name.
constexpr const char* kObjectRootName = "ObjectRoot";
// Both the length of a new key and the threshold below which an existing key is replaced.
constexpr int kSaveKeyLength = 15;

// Read-back numbers carry float noise (134.99998 for 135); a designer's
// grid and angles are far coarser than this step.
float Tidy(float v) {
  // 134.99998 / 1e-4 is about 1349999.8, which rounds to 1350000 and comes back as 135. A value
  // such as -0.00003 rounds to negative zero, which the return line turns into plain zero.
  constexpr float kStep = 1e-4f;
  const float r = std::round(v / kStep) * kStep;
  return r == 0.f ? 0.f : r;  // never "-0.0"
}

engine::Vector3 TidyVector(const engine::Vector3& v) { return {Tidy(v.x), Tidy(v.y), Tidy(v.z)}; }

// Tidying can itself reach a full turn: 359.99998 becomes 360, which is then written as 0. One
// turn at most is taken off, and negative angles stay negative.
engine::Vector3 TidyAngles(const engine::Vector3& v) {
  engine::Vector3 out = TidyVector(v);
  for (int i = 0; i < 3; ++i)
    if (out[i] >= 360.f) out[i] -= 360.f;
  return out;
}

// Compares axis by axis with an inclusive tolerance equal to Tidy's step, so a difference small
// enough to be float noise does not count as an edit.
bool Near(const engine::Vector3& a, const engine::Vector3& b) {
  constexpr float kEps = 1e-4f;
  return std::abs(a.x - b.x) <= kEps && std::abs(a.y - b.y) <= kEps && std::abs(a.z - b.z) <= kEps;
}

// The loaded value while the live one still is that value, else the live
// one tidied.
engine::Vector3 KeptOrTidy(const engine::Vector3& live, const engine::Vector3* loaded) {
  // Handing back the loaded number itself keeps repeated load and save rounds from drifting, and
  // keeps values finer than Tidy's step as long as the object was not moved.
  return loaded && Near(live, *loaded) ? *loaded : TidyVector(live);
}

bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b) {
  return std::abs(glm::dot(a, b)) >= 1.f - 1e-6f;
}

// The new turn stands on the left, so it is applied after the existing rotation and `axis` belongs
// to the outer frame, not to the already turned object. A yaw of 350 turned by 20 about y comes
// out as 10, not 370.
engine::Vector3 TurnedAngles(const engine::Vector3& euler, const engine::Vector3& axis, float degrees) {
  return TidyAngles(engine::Math::ToEuler(engine::Math::AngleAxis(degrees, axis) * engine::Math::Euler(euler)));
}

}  // namespace

// Orders paths with digit runs compared by value, so "s2" comes before "s10" where plain text
// order would reverse them. It is a comparator for std::sort and must stay a strict order: equal
// strings give false both ways.
bool NaturalPathLess(const std::string& a, const std::string& b) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // Equal values written with more leading zeros come later, but only when
  // nothing else tells the two apart.
  int tie = 0;
  // The two positions move separately, because equal numbers can take up different lengths, as in
  // "07" and "7".
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && isDigit(a[ie])) ++ie;
      while (je < b.size() && isDigit(b[je])) ++je;
      // Skips leading zeros but leaves the last digit, so "000" is compared as "0" and not as an
      // empty run. The runs are never turned into integers, so a very long one cannot overflow.
      size_t is = i, js = j;
      while (is + 1 < ie && a[is] == '0') ++is;
      while (js + 1 < je && b[js] == '0') ++js;
      // Without leading zeros the longer number is the larger.
      if (ie - is != je - js) return ie - is < je - js;
      // With equal lengths and no leading zeros, text order of the digits is also their numeric
      // order.
      if (int c = a.compare(is, ie - is, b, js, je - js); c != 0) return c < 0;
      // Only the first difference in zeros is kept. For "a01" against "a1" the runs are 2 and 1
      // long, tie becomes 1 and the result is false, so "a1" comes first.
      if (tie == 0 && ie - i != je - j) tie = ie - i < je - j ? -1 : 1;
      i = ie;
      j = je;
      continue;
    }
    // Compared as unsigned so that bytes above 127, as in UTF-8 names, sort after ASCII whether or
    // not plain char is signed.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // At least one string is used up here. The one with less left over is a prefix of the other,
  // apart from zeros, and goes first.
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return tie < 0;
}

// The part after the last slash; a path without a slash is returned whole.
std::string EditScene::StageName(const StageData& data) {
  const size_t slash = data.resourcePath.find_last_of('/');
  return slash == std::string::npos ? data.resourcePath : data.resourcePath.substr(slash + 1);
}

void EditScene::SetGameManager(GameManager* gameMgr) { m_gameMgr = gameMgr; }

// The list has to be read first, since LoadStage looks the stage up in it by index.
void EditScene::Start() {
  LoadStageList();
  LoadStage(0);
  OnHideCreateStageSaveKeyWindow();
}

// ---- buttons ---------------------------------------------------------

void EditScene::OnOpenStageList() {
  if (engine::GameObject* view = m_stageListView.Get()) view->SetActive(true);
}

void EditScene::OnCloseStageList() {
  if (engine::GameObject* view = m_stageListView.Get()) view->SetActive(false);
}

void EditScene::OnReloadStageList() { LoadStageList(); }

void EditScene::OnReloadStage(engine::ui::Button* button) {
  if (!button) return;
  auto* select = button->gameObject()->GetComponent<StageSelectButton>();
  if (!select) return;
  // Remembered because saving rebuilds the stage from this index. Removal must come before
  // loading: the other way round it would destroy the stage just built and drop its poses.
  m_stageIndex = select->Index();
  RemovePlacementObjects();
  LoadStage(m_stageIndex);
}

// The order matters. SaveStageData appends, so without the clearing each object would be recorded
// twice; and it reads the live objects, so they may be removed only afterwards. The final load
// replaces them with objects built from the new records.
void EditScene::OnSaveStageData() {
  ClearStageData();
  SaveStageData();
  WriteActiveStage();
  RemovePlacementObjects();
  LoadStage(m_stageIndex);
}

void EditScene::OnSaveStageTableButton() {
  // Refills the table in memory from the current list before it is written, so the file reflects
  // the list as last loaded.
  SaveStageTable();
  if (StageTable* table = m_stageTable.get()) m_lastWriteOk = StageLoader::SaveTable(*table, m_dataPath);
}

void EditScene::OnShowCreateStageSaveKeyWindow() {
  if (engine::GameObject* window = m_stageSaveKeyWindow.Get()) window->SetActive(true);
}

void EditScene::OnHideCreateStageSaveKeyWindow() {
  if (engine::GameObject* window = m_stageSaveKeyWindow.Get()) window->SetActive(false);
}

void EditScene::OnCreateStageSaveKey() {
  CreateStageSaveKey();
  OnHideCreateStageSaveKeyWindow();
}

// ---- the stage list --------------------------------------------------

void EditScene::LoadStageList() {
  if (m_stageDataList) {
    m_stageDataList->Clear();
    // Drops only this reference to the old table; a stage still held by m_activeStageData lives
    // on.
    m_stageDataList.reset();
  }
  m_stageDataList = std::make_shared<StageTable>();
  m_stageDataList->Initialize();

  const fs::path resources = m_dataPath / StageLoader::kResourcesFolder;
  // Folders are counted up from lv1 and the first gap ends the search: with lv1, lv2 and lv4
  // present, lv4 is not read.
  for (int n = 1;; ++n) {
    const fs::path dir = resources / "Stage" / "Data" / ("lv" + std::to_string(n));
    // With an error code the test does not throw; a folder that cannot be examined reads as absent
    // and ends the loop.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) break;

    // Added before any file is looked at, so a folder without stages still takes its place and
    // level[n - 1] stays lv n.
    LevelData& level = m_stageDataList->level.emplace_back();
    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      // Kept apart from `ec`, which the loop condition tests, so trouble with one file skips that
      // file and not the rest of the folder.
      std::error_code fileEc;
      if (!it->is_regular_file(fileEc) || it->path().extension() != StageLoader::kFileExtension) continue;
      // The resource path: relative to Resources/, forward slashes, no
      // ".asset". Taken relative to the folder rather than by searching for
      // "Stage" in the text, which a data path may contain too.
      std::string rel = it->path().lexically_relative(resources).generic_string();
      // Safe to cut by length, since the check above let through only paths ending in this
      // extension.
      rel.resize(rel.size() - StageLoader::kFileExtension.size());
      paths.push_back(std::move(rel));
    }
    // Directory iteration has no guaranteed order. Sorting makes the order of the stages, and with
    // it their index, the same on each load.
    std::sort(paths.begin(), paths.end(), NaturalPathLess);
    // A file that is no stage is reported by the loader and left out.
    for (const std::string& path : paths)
      if (auto data = StageLoader::LoadResource(m_dataPath, path)) level.stageData.push_back(std::move(data));
  }
  SetupStageListView();
}

void EditScene::SetupStageListView() {
  // The nodes of the earlier list are destroyed first, or a reload would show the stages twice.
  for (const auto& ref : m_stageListViewNodes)
    if (engine::GameObject* node = ref.Get())
      if (engine::Engine* e = node->engine()) e->Destroy(node);
  m_stageListViewNodes.clear();
  // Runs on across levels: if lv1 fills three buttons, 0 to 2, the first button of lv2 gets 3.
  // OnReloadStage passes this number to LoadStage as the stage index.
  int counter = 0;
  if (!m_stageDataList) return;

  for (const LevelData& level : m_stageDataList->level) {
    for (const auto& stage : level.stageData) {
      engine::GameObject* node = CreateObject(m_stageListViewNodeTemplate.Get(), m_stageListViewContent.Get(),
                                              engine::Vector3(0.f), engine::Vector3(0.f), engine::Vector3(1.f));
      if (!node) continue;
      m_stageListViewNodes.emplace_back(node);
      auto* button = node->GetComponent<engine::ui::Button>();
      if (!button) continue;
      // The listener holds references instead of raw pointers and asks them again on each click. A
      // null scene is checked here, a null button in OnReloadStage.
      engine::Ref<EditScene> self(this);
      engine::Ref<engine::ui::Button> clicked(button);
      button->onClick().AddListener([self, clicked] {
        if (EditScene* scene = self.Get()) scene->OnReloadStage(clicked.Get());
      });
      if (auto* select = button->gameObject()->GetComponent<StageSelectButton>()) {
        select->Setup(counter, stage ? StageName(*stage) : std::string());
        ++counter;
      }
    }
  }
}

// ---- building a stage ------------------------------------------------

engine::GameObject* EditScene::CreateObject(engine::GameObject* tpl, engine::Transform* parent,
                                            const engine::Vector3& position, const engine::Vector3& rotation,
                                            const engine::Vector3& scale) {
  return ObjectCreator::CreateObject(tpl, parent, position, engine::Math::Euler(rotation), scale);
}

// Builds on top of whatever is under the root, so callers clear it first. An index that yields no
// stage builds nothing and leaves m_activeStageData null, which turns a later save into a no-op.
// m_stageIndex is not touched.
void EditScene::LoadStage(int index) {
  m_activeStageData = m_stageDataList ? m_stageDataList->GetStageDataByIndex(index) : nullptr;
  if (!m_activeStageData) return;
  // The callback is generic because each list hands over its own record type; CreatePlacement
  // takes them all as PlacementData.
  ForEachPlacement(*m_activeStageData,
                   [this](OBJECT_KIND kind, const auto& record) { CreatePlacement(kind, record); });

  DebugLog::Log("StageIndex = " + std::to_string(index));
}

// The one way objects enter the stage, shared by loading, AddObject and Replace, so each of them
// gets a remembered pose. Returns null when there is no record or the build fails, and then
// remembers nothing.
ObjectBase* EditScene::CreatePlacement(OBJECT_KIND kind, const std::shared_ptr<PlacementData>& record) {
  if (!record) return nullptr;
  PlacementBuildOptions options;
  options.setUpEmptyTable = false;
  ObjectBase* obj = BuildPlacedObject(m_gameMgr.Get(), m_objectRootTransform.Get(), kind, *record, options);
  if (!obj) return nullptr;

  LoadedPose pose;
  pose.object = obj->gameObject();
  pose.position = record->position;
  pose.rotation = record->rotation;
  // The cast is unchecked, so `kind` must match the record's real type. Only this kind has end
  // points to remember besides its pose.
  if (kind == MOVE_CONTAINER) {
    const auto& rec = static_cast<const PlacementMoveContainer&>(*record);
    pose.startPoint = rec.startPoint;
    pose.endPoint = rec.endPoint;
  }
  m_loadedPoses.push_back(pose);
  return obj;
}

// ---- saving ----------------------------------------------------------

void EditScene::ClearStageData() {
  StageData* data = m_activeStageData.get();
  if (!data) return;
  // The lists are emptied in place. The StageData object stays, because its resourcePath is still
  // needed to write the file and its saveKey must survive the save.
  data->blocks.clear();
  data->throughBlocks.clear();
  data->focuses.clear();
  data->laserLaunchers.clear();
  data->reflectors.clear();
  data->moveContainers.clear();
  data->rotateContainers.clear();
  for (const auto& table : data->rotateTableContainers)
    if (table) table->childObjectParams.clear();
  data->rotateTableContainers.clear();
}

void EditScene::ClearPlacementObjectList() { m_placementObjects.clear(); }

void EditScene::GetPlacementObjectList() {
  ClearPlacementObjectList();
  const engine::Transform* root = m_objectRootTransform.Get();
  if (!root) return;
  // Direct children only. A gimmick carried by a container sits deeper and is saved inside the
  // container's record; listing it here would save it a second time as an object of its own.
  for (engine::Transform* child : root->children()) m_placementObjects.emplace_back(child->gameObject());
}

// Appends one record per placed object, in the order of the root's children. An object without an
// ObjectBase is reported and left out, without stopping the rest.
void EditScene::SaveStageData() {
  GetPlacementObjectList();
  for (const auto& ref : m_placementObjects) {
    engine::GameObject* go = ref.Get();
    if (!go) {
      DebugLog::WarningLog("Warning - EditScene::SaveStageData() - Game Object is null...");
      continue;
    }
    DebugLog::Log(go->name());
    auto* obj = go->GetComponent<ObjectBase>();
    if (!obj) {
      DebugLog::WarningLog("Warning - EditScene::SaveStageData() - Object Script is null...");
      continue;
    }
    SaveObjectData(obj);
  }
}

void EditScene::SaveObjectData(ObjectBase* obj) {
  // The Save methods below dereference m_activeStageData without a check and rely on this one.
  if (!obj || !m_activeStageData) return;
  switch (obj->Kind()) {
    case LASER_LAUNCHER: SaveLaserLauncherData(obj); break;
    case REFLECTOR: SaveRefelectorData(obj); break;
    case FOCUS: SaveFocusData(obj); break;
    case BLOCK: SaveBlockData(obj); break;
    case THROUGH_BLOCK: SaveThroughBlockData(obj); break;
    case MOVE_CONTAINER: SaveMoveContainerData(obj); break;
    case ROTATE_CONTAINER: SaveRotateContainerData(obj); break;
    case ROTATE_TABLE_CONTAINER: SaveRotateTableContainer(obj); break;
    default: break;
  }
}

namespace {

// Appends a record when there is one.
template <class T>
void AppendRecord(std::shared_ptr<T> record, std::vector<std::shared_ptr<T>>& list) {
  // Keeps null entries out of the lists when MakeRecord had nothing to give.
  if (record) list.push_back(std::move(record));
}

}  // namespace

// The pattern of the seven methods after it: the cast confirms that the object's class fits the
// kind it reports, MakeRecord reads the live object, and As yields the record in the type this
// list holds.
void EditScene::SaveBlockData(ObjectBase* obj) {
  if (dynamic_cast<Block*>(obj)) AppendRecord(MakeRecord(obj).As<PlacementBlock>(BLOCK), m_activeStageData->blocks);
}

void EditScene::SaveThroughBlockData(ObjectBase* obj) {
  if (dynamic_cast<ThroughBlock*>(obj)) AppendRecord(MakeRecord(obj).As<PlacementThroughBlock>(THROUGH_BLOCK), m_activeStageData->throughBlocks);
}

void EditScene::SaveFocusData(ObjectBase* obj) {
  if (dynamic_cast<Focus*>(obj)) AppendRecord(MakeRecord(obj).As<PlacementFocus>(FOCUS), m_activeStageData->focuses);
}

void EditScene::SaveLaserLauncherData(ObjectBase* obj) {
  if (dynamic_cast<LaserLauncher*>(obj)) AppendRecord(MakeRecord(obj).As<PlacementLaserLauncher>(LASER_LAUNCHER), m_activeStageData->laserLaunchers);
}

void EditScene::SaveRefelectorData(ObjectBase* obj) {
  if (dynamic_cast<Reflector*>(obj)) AppendRecord(MakeRecord(obj).As<PlacementReflector>(REFLECTOR), m_activeStageData->reflectors);
}

void EditScene::SaveMoveContainerData(ObjectBase* obj) {
  if (dynamic_cast<MoveContainer*>(obj)) AppendRecord(MakeRecord(obj).As<PlacementMoveContainer>(MOVE_CONTAINER), m_activeStageData->moveContainers);
}

void EditScene::SaveRotateContainerData(ObjectBase* obj) {
  if (dynamic_cast<RotateContainer*>(obj)) AppendRecord(MakeRecord(obj).As<PlacementRotateContainer>(ROTATE_CONTAINER), m_activeStageData->rotateContainers);
}

void EditScene::SaveRotateTableContainer(ObjectBase* obj) {
  if (dynamic_cast<RotateTableContainer*>(obj))
    AppendRecord(MakeRecord(obj).As<PlacementRotateTableContainer>(ROTATE_TABLE_CONTAINER), m_activeStageData->rotateTableContainers);
}

// A linear search by object identity; null means that no loaded values are known and the live ones
// get tidied.
const EditScene::LoadedPose* EditScene::FindLoadedPose(const engine::GameObject* obj) const {
  for (const LoadedPose& pose : m_loadedPoses)
    if (pose.object.Get() == obj) return &pose;
  return nullptr;
}

void EditScene::FillPlacement(PlacementData& record, const engine::GameObject& obj) const {
  const LoadedPose* pose = FindLoadedPose(&obj);
  const engine::Transform& t = obj.transform();
  record.position = KeptOrTidy(t.position(), pose ? &pose->position : nullptr);
  const engine::Quaternion q = t.rotation();
  // Compared as quaternions, because different Euler triples can mean one rotation: a loaded (180,
  // 0, 180) may read back as (0, 180, 0). If the object was not turned, the designer's own triple
  // is kept.
  record.rotation = pose && SameRotation(q, engine::Math::Euler(pose->rotation)) ? pose->rotation
                                                                                  : TidyAngles(engine::Math::ToEuler(q));
}

// Builds a fresh record from the object's present state, so moves not yet saved are included. It
// serves both saving and the child edits. A null object, an unlisted kind or a class that does not
// fit its kind gives an empty KindRecord, for which As yields null.
EditScene::KindRecord EditScene::MakeRecord(ObjectBase* obj) const {
  if (!obj || !obj->gameObject()) return {};
  const engine::GameObject& go = *obj->gameObject();
  switch (obj->Kind()) {
    case LASER_LAUNCHER: {
      auto* launcher = dynamic_cast<LaserLauncher*>(obj);
      if (!launcher) return {};
      auto r = std::make_shared<PlacementLaserLauncher>();
      FillPlacement(*r, go);
      r->laserType = launcher->LaserType();
      return {obj->Kind(), r};
    }
    case REFLECTOR: {
      if (!dynamic_cast<Reflector*>(obj)) return {};
      auto r = std::make_shared<PlacementReflector>();
      FillPlacement(*r, go);
      return {obj->Kind(), r};
    }
    case FOCUS: {
      if (!dynamic_cast<Focus*>(obj)) return {};
      auto r = std::make_shared<PlacementFocus>();
      FillPlacement(*r, go);
      return {obj->Kind(), r};
    }
    case BLOCK: {
      if (!dynamic_cast<Block*>(obj)) return {};
      auto r = std::make_shared<PlacementBlock>();
      FillPlacement(*r, go);
      return {obj->Kind(), r};
    }
    case THROUGH_BLOCK: {
      if (!dynamic_cast<ThroughBlock*>(obj)) return {};
      auto r = std::make_shared<PlacementThroughBlock>();
      FillPlacement(*r, go);
      return {obj->Kind(), r};
    }
    case MOVE_CONTAINER: {
      auto* mc = dynamic_cast<MoveContainer*>(obj);
      if (!mc) return {};
      const LoadedPose* pose = FindLoadedPose(&go);
      auto r = std::make_shared<PlacementMoveContainer>();
      FillPlacement(*r, go);
      // Move points 0 and 1 are the start and the end. They get the same treatment as the
      // position, so untouched end points are written back unchanged.
      r->startPoint = KeptOrTidy(mc->GetMovePoint(0), pose ? &pose->startPoint : nullptr);
      r->endPoint = KeptOrTidy(mc->GetMovePoint(1), pose ? &pose->endPoint : nullptr);
      r->childObjectKind = mc->ChildGimmickKind();
      // The parameter may still be shared with the stage, so code that edits it goes through
      // CopyParam first.
      r->childParam = mc->ChildObjectParam();
      return {obj->Kind(), r};
    }
    case ROTATE_CONTAINER: {
      auto* rc = dynamic_cast<RotateContainer*>(obj);
      if (!rc) return {};
      auto r = std::make_shared<PlacementRotateContainer>();
      FillPlacement(*r, go);
      r->childObjectKind = rc->ChildGimmickKind();
      r->childParam = rc->ChildObjectParam();
      return {obj->Kind(), r};
    }
    case ROTATE_TABLE_CONTAINER: {
      auto* tc = dynamic_cast<RotateTableContainer*>(obj);
      if (!tc) return {};
      auto r = std::make_shared<PlacementRotateTableContainer>();
      FillPlacement(*r, go);
      r->childObjectParams = tc->ChildObjectParams();
      return {obj->Kind(), r};
    }
    default:
      return {};
  }
}

void EditScene::RemovePlacementObjects() {
  engine::Transform* root = m_objectRootTransform.Get();
  // Done even without a root: the poses belong to the objects of the outgoing stage and must not
  // be matched with those of the next.
  m_loadedPoses.clear();
  if (!root) return;
  // Objects are collected first and destroyed afterwards, so the walk never runs over a hierarchy
  // that is being changed.
  std::vector<engine::Transform*> doomed;
  // Depth first, the root included, active ones only.
  std::vector<engine::Transform*> pending{root};
  while (!pending.empty()) {
    engine::Transform* t = pending.back();
    pending.pop_back();
    if (!t->gameObject()->activeInHierarchy()) continue;
    if (t->gameObject()->name() != kObjectRootName) doomed.push_back(t);
    for (engine::Transform* child : t->children()) pending.push_back(child);
  }
  for (engine::Transform* t : doomed) {
    engine::GameObject* go = t->gameObject();
    if (engine::Engine* e = go->engine()) e->Destroy(go);
  }
  // Destruction waits for the end of the frame; the root's children must
  // be the stage being built from now on.
  std::vector<engine::Transform*> placed(root->children().begin(), root->children().end());
  for (engine::Transform* t : placed)
    if (t->gameObject()->IsDestroyed()) t->SetParent(nullptr, true);
}

bool EditScene::WriteActiveStage() {
  // Set before the first check, so each early return below leaves a failure on record.
  m_lastWriteOk = false;
  StageData* data = m_activeStageData.get();
  if (!data) return false;
  if (!StageLoader::SaveResource(*data, m_dataPath)) return false;
  // Rebuilt from the file itself, so the designer sees what the game plays.
  auto written = StageLoader::LoadResource(m_dataPath, data->resourcePath);
  // If reading back fails, the records in memory stay as they were. Otherwise the contents are
  // moved into the existing StageData, so other holders of the same pointer see the new state too.
  if (!written) return false;
  *data = std::move(*written);
  m_lastWriteOk = true;
  return true;
}

// ---- the stage table and save keys -----------------------------------

void EditScene::SaveStageTable() {
  StageTable* table = m_stageTable.get();
  if (!table) {
    DebugLog::WarningLog("Warning - EditScene::SaveStageTable() - Stage Table is null...");
    return;
  }
  // Cleared before the list is checked, so without a list the table ends up empty.
  table->Clear();
  if (!m_stageDataList) return;
  for (const LevelData& level : m_stageDataList->level) {
    LevelData copy;
    // Copies the pointers, not the stages: the table and the list share the same StageData
    // objects.
    copy.stageData = level.stageData;
    table->level.push_back(std::move(copy));
  }
}

// Gives a key to each stage whose key is shorter than kSaveKeyLength: an empty or 10-character key
// is replaced, one of 15 or more is kept. A failed write does not stop the others but makes
// m_lastWriteOk false; with nothing to do it ends up true.
void EditScene::CreateStageSaveKey() {
  if (!m_stageDataList) return;
  bool ok = true;
  for (const LevelData& level : m_stageDataList->level) {
    for (const auto& stage : level.stageData) {
      if (!stage || stage->saveKey.size() >= static_cast<size_t>(kSaveKeyLength)) continue;
      // Stored in the list at once, so the next draw is checked against it and two stages cannot
      // get the same key in one run.
      stage->saveKey = GetRandomString(kSaveKeyLength);
      // The key lives in the stage's own file.
      if (!StageLoader::SaveResource(*stage, m_dataPath)) ok = false;
    }
  }
  m_lastWriteOk = ok;
}

std::string EditScene::GetRandomString(int stringCount) {
  // No empty key can be unique among stages that have none yet.
  if (stringCount <= 0) return {};
  // Draws until no listed stage has the string. There is no limit on attempts, so the length must
  // allow far more strings than there are stages.
  for (;;) {
    std::string s = Utillity::RandomStringCreator::GetRamdomString(stringCount);
    bool taken = false;
    if (m_stageDataList)
      for (const LevelData& level : m_stageDataList->level)
        for (const auto& stage : level.stageData)
          if (stage && stage->saveKey == s) taken = true;
    if (!taken) return s;
  }
}

// ---- the designer's operations ---------------------------------------

engine::GameObject* EditScene::PlacedObjectOf(engine::Transform* t) const {
  const engine::Transform* root = m_objectRootTransform.Get();
  if (!root) return nullptr;
  while (t && t->parent() != root) t = t->parent();
  return t ? t->gameObject() : nullptr;
}

// The guard of the edit operations: the object must itself be a direct child of the root. A
// carried child is refused, as it can be edited only through its carrier.
ObjectBase* EditScene::PlacedBehaviour(engine::GameObject* obj) const {
  if (!obj || obj->IsDestroyed() || PlacedObjectOf(&obj->transform()) != obj) return nullptr;
  return obj->GetComponent<ObjectBase>();
}

// Places an object with default settings in the scene; the stage's records learn of it only on the
// next save. Containers start with one reflector, so they are never added empty. A kind not listed
// returns null before anything is built.
engine::GameObject* EditScene::AddObject(OBJECT_KIND kind, const engine::Vector3& position) {
  std::shared_ptr<PlacementData> record;
  switch (kind) {
    case BLOCK: record = std::make_shared<PlacementBlock>(); break;
    case THROUGH_BLOCK: record = std::make_shared<PlacementThroughBlock>(); break;
    case REFLECTOR: record = std::make_shared<PlacementReflector>(); break;
    case FOCUS: record = std::make_shared<PlacementFocus>(); break;
    case LASER_LAUNCHER: record = std::make_shared<PlacementLaserLauncher>(); break;
    case MOVE_CONTAINER: {
      auto r = std::make_shared<PlacementMoveContainer>();
      r->startPoint = position;
      // The path starts at the object and runs two units along x: placed at (1, 0, 3), it ends at
      // (3, 0, 3).
      r->endPoint = position + engine::Vector3(2.f, 0.f, 0.f);
      r->childObjectKind = REFLECTOR;
      r->childParam = std::make_shared<ObjectParam>();
      record = r;
      break;
    }
    case ROTATE_CONTAINER: {
      auto r = std::make_shared<PlacementRotateContainer>();
      r->childObjectKind = REFLECTOR;
      r->childParam = std::make_shared<ObjectParam>();
      record = r;
      break;
    }
    case ROTATE_TABLE_CONTAINER: {
      auto r = std::make_shared<PlacementRotateTableContainer>();
      auto child = std::make_shared<TableChild>();
      child->childObjectKind = REFLECTOR;
      child->positionDir = PlacementRotateTableContainer::FRONT;
      child->childParam = std::make_shared<ObjectParam>();
      r->childObjectParams.push_back(child);
      record = r;
      break;
    }
    default:
      return nullptr;
  }
  // Set once for all kinds; the rotation keeps the record's default.
  record->position = position;
  ObjectBase* obj = CreatePlacement(kind, record);
  return obj ? obj->gameObject() : nullptr;
}

void EditScene::DeleteObject(engine::GameObject* obj) {
  if (!obj || obj->IsDestroyed() || PlacedObjectOf(&obj->transform()) != obj) return;
  // Detached first because destruction waits for the end of the frame. Otherwise a save in the
  // same frame would still find the object under the root and record it.
  obj->transform().SetParent(nullptr, true);
  if (engine::Engine* e = obj->engine()) e->Destroy(obj);
}

// Moving an object out and back restores its loaded position on saving, provided the sum lands
// within Near's tolerance of it.
void EditScene::MoveObject(engine::GameObject* obj, const engine::Vector3& delta) {
  if (!PlacedBehaviour(obj)) return;
  engine::Transform& t = obj->transform();
  t.SetPosition(t.position() + delta);
}

void EditScene::TurnObject(engine::GameObject* obj, const engine::Vector3& axis, float degrees) {
  if (!PlacedBehaviour(obj)) return;
  engine::Transform& t = obj->transform();
  // Multiplied from the left as in TurnedAngles, so placed objects and carried children both turn
  // about the given axis and not about their own.
  t.SetRotation(engine::Math::AngleAxis(degrees, axis) * t.rotation());
}

// Destroys the old object and returns the new one, so callers must continue with the returned
// pointer. `obj` must be a valid placed object; callers ensure this by first getting a record from
// it.
engine::GameObject* EditScene::Replace(engine::GameObject* obj, OBJECT_KIND kind,
                                       const std::shared_ptr<PlacementData>& record) {
  // Read before the deletion, which detaches the object. Restoring it keeps the order in which
  // saving writes the records, so an edit does not shuffle the file.
  const int sibling = obj->transform().GetSiblingIndex();
  DeleteObject(obj);
  ObjectBase* made = CreatePlacement(kind, record);
  if (!made) return nullptr;
  made->transform().SetSiblingIndex(sibling);
  return made->gameObject();
}

namespace {

// A copy of a carried child's record, so an edit never reaches a record the
// stage still shares until the stage is saved.
std::shared_ptr<ObjectParam> CopyParam(const std::shared_ptr<ObjectParam>& p) {
  return p ? std::make_shared<ObjectParam>(*p) : std::make_shared<ObjectParam>();
}

}  // namespace

bool EditScene::SetLaserType(engine::GameObject* launcher, LaserTypes::LASER_TYPE type) {
  auto* l = dynamic_cast<LaserLauncher*>(PlacedBehaviour(launcher));
  if (!l) return false;
  // The launcher is set up again in place, with no Replace, so the pointer the caller holds stays
  // valid. The type travels in int1.
  auto param = std::make_shared<ObjectParam>();
  param->int1 = static_cast<int32_t>(type);
  // A second set-up replaces the beam in the new colour.
  l->Setup(m_gameMgr.Get(), param);
  return true;
}

// Works for the two carriers with a single child; for anything else both As calls yield null and
// nothing changes. The parameter is carried over, so the new child keeps the old one's rotation.
engine::GameObject* EditScene::SetChildKind(engine::GameObject* carrier, OBJECT_KIND kind) {
  const KindRecord record = MakeRecord(PlacedBehaviour(carrier));
  if (auto mc = record.As<PlacementMoveContainer>(MOVE_CONTAINER)) {
    mc->childObjectKind = kind;
    mc->childParam = CopyParam(mc->childParam);
    return Replace(carrier, MOVE_CONTAINER, mc);
  }
  if (auto rc = record.As<PlacementRotateContainer>(ROTATE_CONTAINER)) {
    rc->childObjectKind = kind;
    rc->childParam = CopyParam(rc->childParam);
    return Replace(carrier, ROTATE_CONTAINER, rc);
  }
  return nullptr;
}

engine::GameObject* EditScene::SetChildRotation(engine::GameObject* carrier, const engine::Vector3& rotation) {
  const KindRecord record = MakeRecord(PlacedBehaviour(carrier));
  if (auto mc = record.As<PlacementMoveContainer>(MOVE_CONTAINER)) {
    mc->childParam = CopyParam(mc->childParam);
    // vector1 holds the carried child's Euler angles in degrees; it is replaced here, not added
    // to.
    mc->childParam->vector1 = rotation;
    return Replace(carrier, MOVE_CONTAINER, mc);
  }
  if (auto rc = record.As<PlacementRotateContainer>(ROTATE_CONTAINER)) {
    rc->childParam = CopyParam(rc->childParam);
    rc->childParam->vector1 = rotation;
    return Replace(carrier, ROTATE_CONTAINER, rc);
  }
  return nullptr;
}

// Changes, adds or removes the child on one side of the table: a kind on a taken side changes that
// child, a kind on a free side adds one, and _NONE removes what is there.
engine::GameObject* EditScene::SetTableChild(engine::GameObject* table, POSITION_DIR dir, OBJECT_KIND kind) {
  auto record = MakeRecord(PlacedBehaviour(table)).As<PlacementRotateTableContainer>(ROTATE_TABLE_CONTAINER);
  if (!record || dir == PlacementRotateTableContainer::_NONE) return nullptr;
  RotateTableContainer::ChildParamList children;
  bool found = false;
  for (const auto& child : record->childObjectParams) {
    // Children on other sides are passed on by pointer, unchanged and in their old order.
    if (!child || child->positionDir != dir) {
      children.push_back(child);
      continue;
    }
    found = true;
    if (kind == _NONE) continue;
    auto changed = std::make_shared<TableChild>(*child);
    changed->childObjectKind = kind;
    changed->childParam = CopyParam(child->childParam);
    children.push_back(changed);
  }
  if (!found && kind != _NONE) {
    // Only adding can exceed the table's capacity. Returning here leaves the existing table as it
    // was, since Replace has not run yet.
    if (children.size() >= static_cast<size_t>(RotateTableContainer::CONTENT_GIMMICK_COUNT)) return nullptr;
    auto added = std::make_shared<TableChild>();
    added->childObjectKind = kind;
    added->positionDir = dir;
    added->childParam = std::make_shared<ObjectParam>();
    children.push_back(added);
  }
  record->childObjectParams = std::move(children);
  return Replace(table, ROTATE_TABLE_CONTAINER, record);
}

// `dir` matters only for a table, which can carry several children; the other two carriers ignore
// it.
engine::GameObject* EditScene::TurnChild(engine::GameObject* carrier, const engine::Vector3& axis, float degrees,
                                         POSITION_DIR dir) {
  const KindRecord record = MakeRecord(PlacedBehaviour(carrier));
  if (auto table = record.As<PlacementRotateTableContainer>(ROTATE_TABLE_CONTAINER)) {
    // Taken by reference, because the entry itself is pointed at the changed copy. The first child
    // on that side is turned and the loop ends there.
    for (auto& child : table->childObjectParams) {
      if (!child || child->positionDir != dir) continue;
      auto changed = std::make_shared<TableChild>(*child);
      changed->childParam = CopyParam(child->childParam);
      changed->childParam->vector1 = TurnedAngles(changed->childParam->vector1, axis, degrees);
      child = changed;
      return Replace(carrier, ROTATE_TABLE_CONTAINER, table);
    }
    return nullptr;
  }
  // A carrier whose child has no parameter is turned from zero angles.
  engine::Vector3 current(0.f);
  if (auto mc = record.As<PlacementMoveContainer>(MOVE_CONTAINER)) {
    if (mc->childParam) current = mc->childParam->vector1;
  } else if (auto rc = record.As<PlacementRotateContainer>(ROTATE_CONTAINER)) {
    if (rc->childParam) current = rc->childParam->vector1;
  } else {
    return nullptr;
  }
  // SetChildRotation makes its own record and copies the parameter, so the record read here is
  // never modified.
  return SetChildRotation(carrier, TurnedAngles(current, axis, degrees));
}

}  // namespace Veltrane
