// Placement records: where one object of a stage is created and with what
// settings. A stage keeps one list of records per placeable kind
// (StageData); objects carried by a container are described inside their
// container's record, not in the lists.
//
// Records are shared by reference between the stage data, the stage
// manager, the carriers and the editor (the editor hands a live carrier's
// child records back to the stage), so lists hold std::shared_ptr.
// Position and rotation are world values (rotation as Euler angles in
// degrees), taken before the stage's offset is applied.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "game/stage/laser_type.h"
#include "game/stage/object_kind.h"
#include "game/stage/object_param.h"

namespace Veltrane {

struct PlacementData {
  engine::Vector3 position{0.f, 0.f, 0.f};
  engine::Vector3 rotation{0.f, 0.f, 0.f};
};

struct PlacementBlock : PlacementData {};
struct PlacementThroughBlock : PlacementData {};
struct PlacementFocus : PlacementData {};
struct PlacementReflector : PlacementData {};

struct PlacementLaserLauncher : PlacementData {
  LaserTypes::LASER_TYPE laserType = LaserTypes::BLUE;
};

struct PlacementMoveContainer : PlacementData {
  // World positions of the two move points.
  engine::Vector3 startPoint{0.f, 0.f, 0.f};
  engine::Vector3 endPoint{0.f, 0.f, 0.f};
  OBJECT_KIND childObjectKind = OBJECT_KIND::_NONE;
  // The child's own record; its vector1 doubles as the child's rotation.
  std::shared_ptr<ObjectParam> childParam;
};

struct PlacementRotateContainer : PlacementData {
  OBJECT_KIND childObjectKind = OBJECT_KIND::_NONE;
  // The child's own record; its vector1 doubles as the child's local rotation.
  std::shared_ptr<ObjectParam> childParam;
};

struct PlacementRotateTableContainer : PlacementData {
  // The side of the turntable a child sits on; the table turns it into a
  // local offset of 2 units (_NONE: no offset).
  enum POSITION_DIR : int32_t {
    _NONE = 0,
    FRONT = 1,
    BACK = 2,
    LEFT = 3,
    RIGHT = 4,
    TOP = 5,
    BOTTOM = 6,
  };
  static constexpr bool IsPositionDir(int64_t value) { return value >= _NONE && value <= BOTTOM; }

  struct ChildObjectParam {
    // Spelled out: inside this class _NONE alone is the side's _NONE.
    OBJECT_KIND childObjectKind = OBJECT_KIND::_NONE;
    POSITION_DIR positionDir = POSITION_DIR::_NONE;
    std::shared_ptr<ObjectParam> childParam;
  };

  // The children in slot order. A fresh record has none; an empty list and
  // "no list" are the same thing here.
  std::vector<std::shared_ptr<ChildObjectParam>> childObjectParams;
};

}  // namespace Veltrane
