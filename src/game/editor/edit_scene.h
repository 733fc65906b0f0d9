// The stage editor's controller. It finds the stage files of every level
// folder (<data path>/Resources/Stage/Data/lv1, lv2, ... up to the first
// missing one), lists them, builds the chosen stage live with the game's own
// objects under the scene's "ObjectRoot" (beams trace, carriers move), and
// turns what the designer has placed, moved, turned or retuned back into the
// stage's placement records. It can also rebuild the game's stage table from
// the folders and give every stage a unique save key.
//
// Every change that reaches the stage records is also written to disk at
// once, through a temporary file, in the stage file format: saving a stage
// writes its file and rebuilds the stage from what was written; saving the
// table writes the table file; new save keys write the stages that got one.
//
// Files of a level folder are taken in natural order of their paths
// (stage_9 before stage_10), so the play order a saved table gets does not
// depend on the file system.
//
// A plain behaviour of the editor scene; every operation runs to its end
// within the frame.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/stage/laser_type.h"
#include "game/stage/object_kind.h"
#include "game/stage/placement_data.h"
#include "game/stage/stage_data.h"

namespace engine::ui {
class Button;
}

namespace Veltrane {

class GameManager;
class ObjectBase;

class EditScene : public engine::Behaviour {
  ENGINE_COMPONENT(EditScene)
 public:
  // Operations bound to the editor's buttons.
  void OnOpenStageList();
  void OnCloseStageList();
  void OnReloadStageList();
  void OnReloadStage(engine::ui::Button* button);
  void OnSaveStageData();
  void OnSaveStageTableButton();
  void OnShowCreateStageSaveKeyWindow();
  void OnHideCreateStageSaveKeyWindow();
  void OnCreateStageSaveKey();
  void LoadStageList();
  void LoadStage(int index);

  // Scene settings.
  void SetStageListView(engine::GameObject* view) { m_stageListView = view; }
  void SetStageListViewContent(engine::Transform* content) { m_stageListViewContent = content; }
  void SetStageListViewNodeTemplate(engine::GameObject* tpl) { m_stageListViewNodeTemplate = tpl; }
  void SetGameManager(GameManager* gameMgr);
  void SetObjectRoot(engine::Transform* root) { m_objectRootTransform = root; }
  void SetStageTable(std::shared_ptr<StageTable> table) { m_stageTable = std::move(table); }
  void SetStageSaveKeyWindow(engine::GameObject* window) { m_stageSaveKeyWindow = window; }
  // The folder holding Resources/ (the game's assets folder).
  void SetDataPath(std::filesystem::path path) { m_dataPath = std::move(path); }

  const std::filesystem::path& dataPath() const { return m_dataPath; }
  const std::shared_ptr<StageData>& activeStageData() const { return m_activeStageData; }
  const std::shared_ptr<StageTable>& stageDataList() const { return m_stageDataList; }
  const std::shared_ptr<StageTable>& stageTable() const { return m_stageTable; }
  const std::vector<engine::Ref<engine::GameObject>>& stageListViewNodes() const { return m_stageListViewNodes; }
  const std::vector<engine::Ref<engine::GameObject>>& placementObjects() const { return m_placementObjects; }
  engine::Transform* objectRoot() const { return m_objectRootTransform.Get(); }
  int stageIndex() const { return m_stageIndex; }
  // Whether the last file written (a stage, the table, the new keys) made it
  // to disk; false also before anything was written.
  bool lastWriteOk() const { return m_lastWriteOk; }

  // The designer's operations on the live stage, between loading and saving.
  // Objects are the direct children of the object root; carried objects are
  // edited through their carrier.

  // The placed object (direct child of the root) that `t` belongs to; null
  // when `t` is not below the root.
  engine::GameObject* PlacedObjectOf(engine::Transform* t) const;
  // A new object of `kind` at `position`, with the settings a fresh record
  // has; carriers get a mirror to carry (a move container's second point 2
  // units along +x). Null for a kind that cannot be placed.
  engine::GameObject* AddObject(OBJECT_KIND kind, const engine::Vector3& position);
  void DeleteObject(engine::GameObject* obj);
  // Moves by `delta` in world space.
  void MoveObject(engine::GameObject* obj, const engine::Vector3& delta);
  // Turns by `degrees` about the world axis `axis`, about the object's centre.
  void TurnObject(engine::GameObject* obj, const engine::Vector3& axis, float degrees);
  // A launcher's colour, set up again on the live launcher.
  bool SetLaserType(engine::GameObject* launcher, LaserTypes::LASER_TYPE type);
  // A move or rotate container's child kind (_NONE: carries nothing). The
  // carrier is rebuilt in its place; answers the new object, or null.
  engine::GameObject* SetChildKind(engine::GameObject* carrier, OBJECT_KIND kind);
  // A move or rotate container's child rotation (Euler degrees).
  engine::GameObject* SetChildRotation(engine::GameObject* carrier, const engine::Vector3& rotation);
  // The turntable's child on side `dir`: `kind` _NONE takes it away.
  engine::GameObject* SetTableChild(engine::GameObject* table, PlacementRotateTableContainer::POSITION_DIR dir,
                                    OBJECT_KIND kind);
  // Turns the child a carrier holds, by `degrees` about the world axis
  // `axis` (for a turntable: the child on side `dir`).
  engine::GameObject* TurnChild(engine::GameObject* carrier, const engine::Vector3& axis, float degrees,
                                PlacementRotateTableContainer::POSITION_DIR dir = PlacementRotateTableContainer::_NONE);

  // The stage name a list node shows: the file name without ".asset".
  static std::string StageName(const StageData& data);

 protected:
  void Start() override;

 private:
  // The pose an object was built with, so that saving an object the
  // designer left alone writes the very numbers its file held.
  struct LoadedPose {
    engine::Ref<engine::GameObject> object;
    engine::Vector3 position{0.f};
    engine::Vector3 rotation{0.f};
    engine::Vector3 startPoint{0.f};
    engine::Vector3 endPoint{0.f};
  };

  void SetupStageListView();
  void SaveStageData();
  void SaveObjectData(ObjectBase* obj);
  void SaveBlockData(ObjectBase* obj);
  void SaveThroughBlockData(ObjectBase* obj);
  void SaveFocusData(ObjectBase* obj);
  void SaveLaserLauncherData(ObjectBase* obj);
  void SaveRefelectorData(ObjectBase* obj);
  void SaveMoveContainerData(ObjectBase* obj);
  void SaveRotateContainerData(ObjectBase* obj);
  void SaveRotateTableContainer(ObjectBase* obj);
  void ClearStageData();
  void GetPlacementObjectList();
  void ClearPlacementObjectList();
  void RemovePlacementObjects();
  void SaveStageTable();
  void CreateStageSaveKey();
  std::string GetRandomString(int stringCount);
  engine::GameObject* CreateObject(engine::GameObject* tpl, engine::Transform* parent, const engine::Vector3& position,
                                   const engine::Vector3& rotation, const engine::Vector3& scale);

  // One placed object from its record (whose type follows `kind`), set up
  // as the stage manager sets it up; null when its template or behaviour
  // is missing.
  ObjectBase* CreatePlacement(OBJECT_KIND kind, const std::shared_ptr<PlacementData>& record);
  // A record with the kind that tells its type.
  struct KindRecord {
    OBJECT_KIND kind = _NONE;
    std::shared_ptr<PlacementData> record;
    template <class T>
    std::shared_ptr<T> As(OBJECT_KIND k) const {
      return kind == k ? std::static_pointer_cast<T>(record) : nullptr;
    }
  };
  // The record saving would make of a placed object; none for an object of
  // no placeable kind, or not of its kind's class.
  KindRecord MakeRecord(ObjectBase* obj) const;
  void FillPlacement(PlacementData& record, const engine::GameObject& obj) const;
  const LoadedPose* FindLoadedPose(const engine::GameObject* obj) const;
  // Swaps a placed object for one built from `record`, in the same place
  // among the root's children.
  engine::GameObject* Replace(engine::GameObject* obj, OBJECT_KIND kind, const std::shared_ptr<PlacementData>& record);
  ObjectBase* PlacedBehaviour(engine::GameObject* obj) const;
  // Writes the active stage to its file and rebuilds its records from
  // what was written.
  bool WriteActiveStage();

  // Fields in declaration order.
  engine::Ref<engine::GameObject> m_stageListView;
  std::shared_ptr<StageData> m_activeStageData;
  std::shared_ptr<StageTable> m_stageDataList;
  engine::Ref<engine::Transform> m_stageListViewContent;
  engine::Ref<engine::GameObject> m_stageListViewNodeTemplate;
  std::vector<engine::Ref<engine::GameObject>> m_stageListViewNodes;
  engine::Ref<GameManager> m_gameMgr;
  engine::Ref<engine::Transform> m_objectRootTransform;
  std::vector<engine::Ref<engine::GameObject>> m_placementObjects;
  std::shared_ptr<StageTable> m_stageTable;
  engine::Ref<engine::GameObject> m_stageSaveKeyWindow;
  int m_stageIndex = 0;

  std::filesystem::path m_dataPath;
  std::vector<LoadedPose> m_loadedPoses;
  bool m_lastWriteOk = false;
};

// Natural order of file paths: runs of digits compare by their value, so
// "stage_9" comes before "stage_10"; otherwise byte order.
bool NaturalPathLess(const std::string& a, const std::string& b);

}  // namespace Veltrane
