// The stage model: StageData places the objects of one stage and sets up
// its camera; LevelData and StageTable collect the stages of the game as
// levels of stages, addressed by zero-based (level, stage) indices or by one
// flat index across all levels.
//
// The menu reads the table to build its lists, the stage manager builds a
// stage from its StageData and looks up the next one, the save data keys a
// stage's record by its saveKey, and the editor rewrites the lists. Stages
// are shared by reference (std::shared_ptr<StageData>); loading and saving
// them as files is stage_io.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/stage/camera_distance_type.h"
#include "game/stage/placement_data.h"

namespace Veltrane {

struct StageData {
  // Stored fields, in the order the stage files keep them.

  // Added to the stage manager's position after every object is created.
  engine::Vector3 offsetPosition{0.f, 0.f, 0.f};
  PlayerCameraTypes::CAMERA_DISTANCE_TYPE cameraType = PlayerCameraTypes::NEAR;
  // The camera's starting rotation, Euler angles in degrees.
  engine::Vector3 rotate{0.f, 0.f, 0.f};
  std::vector<std::shared_ptr<PlacementBlock>> blocks;
  std::vector<std::shared_ptr<PlacementThroughBlock>> throughBlocks;
  std::vector<std::shared_ptr<PlacementFocus>> focuses;
  std::vector<std::shared_ptr<PlacementReflector>> reflectors;
  std::vector<std::shared_ptr<PlacementLaserLauncher>> laserLaunchers;
  std::vector<std::shared_ptr<PlacementMoveContainer>> moveContainers;
  std::vector<std::shared_ptr<PlacementRotateContainer>> rotateContainers;
  std::vector<std::shared_ptr<PlacementRotateTableContainer>> rotateTableContainers;
  // The stage's identity in the save data.
  std::string saveKey;
  // Optional, for the designers' tools only: the carrier (its place in the
  // order the stage manager builds carriers: move, rotate, then turntables)
  // that the stage offers as a deliberate red herring, which no shortest
  // solution has to tap. -1, and left out of the file, when there is none.
  int decoyCarrier = -1;

  // Not stored in the file: the resource path the stage was loaded from
  // ("Stage/Data/lv1/stage_01", relative to the Resources folder, without
  // ".asset"), so the table and the editor can write it back. Empty for a
  // stage made in memory.
  std::string resourcePath;
  // Not stored either: why the stage's file could not be loaded, empty for
  // a stage that loaded. Such a stage keeps its place in the table (so no
  // later stage moves), has no objects and no save key, shows locked and
  // is never played or saved.
  std::string loadError;

  bool Loaded() const { return loadError.empty(); }
};

struct LevelData {
  // The stages of the level, in play order.
  std::vector<std::shared_ptr<StageData>> stageData;
};

class StageTable {
 public:
  // The levels in play order. Every level holds a list, possibly empty.
  std::vector<LevelData> level;

  // Replaces the levels with a new empty list.
  void Initialize();
  // Empties every level's stage list, then the level list.
  void Clear();

  bool ExistLevelData(int levelIndex) const;
  bool ExistStageData(int levelIndex, int stageIndex) const;

  // The stage at (levelIndex, stageIndex); null with a warning naming the
  // index that is out of range.
  std::shared_ptr<StageData> GetStageDataByIndex(int levelIndex, int stageIndex) const;
  // The stage at a flat position counted across all levels in order. A
  // negative index warns; an index past the last stage is null silently.
  std::shared_ptr<StageData> GetStageDataByIndex(int index) const;
};

}  // namespace Veltrane
