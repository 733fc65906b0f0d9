// Makes the scene object of one stage record the way play sets a stage up:
// the kind's template from the game manager, created under `root` at the
// record's position with the rotation from its Euler angles and unit scale,
// carriers handed their child records (shared, not copied) and each kind's
// parameter record packed before Setup. The stage manager and the editor
// both build stages through this, so an edited stage looks as it plays.
#pragma once

#include "game/stage/object_kind.h"
#include "game/stage/placement_data.h"
#include "game/stage/stage_data.h"

namespace engine {
class Transform;
}

namespace Veltrane {

class GameManager;
class ObjectBase;

struct PlacementBuildOptions {
  // Play sets up a turntable with no child entry (it turns empty); the
  // editor leaves one as created.
  bool setUpEmptyTable = true;
};

// `record` must be the record type that objects of `kind` are stored as
// (PlacementLaserLauncher for LASER_LAUNCHER, and so on). Answers the new
// object's behaviour, set up; null when the template is missing or its
// behaviour is not the kind's class (such an object stays, never set up).
ObjectBase* BuildPlacedObject(GameManager* gameMgr, engine::Transform* root, OBJECT_KIND kind,
                              const PlacementData& record, PlacementBuildOptions options = {});

// Calls f(kind, record) for every record of `data` that is there, in the
// one order stages are built in whatever the order of the lists in the
// file: blocks, through-blocks, reflectors, focuses, laser launchers, move,
// rotate and turntable containers. `record` is the list's shared_ptr.
template <class F>
void ForEachPlacement(const StageData& data, F&& f) {
  auto each = [&f](const auto& list, OBJECT_KIND kind) {
    for (const auto& record : list)
      if (record) f(kind, record);
  };
  each(data.blocks, BLOCK);
  each(data.throughBlocks, THROUGH_BLOCK);
  each(data.reflectors, REFLECTOR);
  each(data.focuses, FOCUS);
  each(data.laserLaunchers, LASER_LAUNCHER);
  each(data.moveContainers, MOVE_CONTAINER);
  each(data.rotateContainers, ROTATE_CONTAINER);
  each(data.rotateTableContainers, ROTATE_TABLE_CONTAINER);
}

// Move, rotate and turntable containers: the objects that step when tapped.
constexpr bool IsCarrierKind(OBJECT_KIND kind) {
  return kind == MOVE_CONTAINER || kind == ROTATE_CONTAINER || kind == ROTATE_TABLE_CONTAINER;
}

}  // namespace Veltrane
