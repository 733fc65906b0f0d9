// Small stages made in the tests, placed on the two-unit grid, and a world
// that builds them the game's way.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/stage/stage_data.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver_test {

using engine::Vector3;
using namespace Veltrane;
using Side = PlacementRotateTableContainer::POSITION_DIR;

class Stage {
 public:
  Stage() : m_stage(std::make_shared<StageData>()) { m_stage->saveKey = "solverteststage"; }

  // A launcher aimed along the yaw (0: +z, 90: +x).
  Stage& Launcher(const Vector3& pos, float yaw, LaserTypes::LASER_TYPE type = LaserTypes::RED) {
    auto r = Place<PlacementLaserLauncher>(pos, {0.f, yaw, 0.f});
    r->laserType = type;
    m_stage->laserLaunchers.push_back(r);
    return *this;
  }
  Stage& Focus(const Vector3& pos) {
    m_stage->focuses.push_back(Place<PlacementFocus>(pos, {}));
    return *this;
  }
  Stage& Block(const Vector3& pos) {
    m_stage->blocks.push_back(Place<PlacementBlock>(pos, {}));
    return *this;
  }
  Stage& Glass(const Vector3& pos) {
    m_stage->throughBlocks.push_back(Place<PlacementThroughBlock>(pos, {}));
    return *this;
  }
  Stage& Mirror(const Vector3& pos, const Vector3& euler) {
    m_stage->reflectors.push_back(Place<PlacementReflector>(pos, euler));
    return *this;
  }
  Stage& Rotate(const Vector3& pos, OBJECT_KIND child, const Vector3& childEuler, int32_t int1 = 0) {
    auto r = Place<PlacementRotateContainer>(pos, {});
    r->childObjectKind = child;
    r->childParam = Param(childEuler, int1);
    m_stage->rotateContainers.push_back(r);
    return *this;
  }
  Stage& Move(const Vector3& from, const Vector3& to, OBJECT_KIND child, const Vector3& childEuler = {}) {
    auto r = Place<PlacementMoveContainer>(from, {});
    r->startPoint = from;
    r->endPoint = to;
    r->childObjectKind = child;
    r->childParam = Param(childEuler, 0);
    m_stage->moveContainers.push_back(r);
    return *this;
  }
  struct TableChild {
    OBJECT_KIND kind;
    Side side;
    Vector3 euler;
  };
  Stage& Table(const Vector3& pos, const std::vector<TableChild>& children) {
    auto r = Place<PlacementRotateTableContainer>(pos, {});
    for (const TableChild& c : children) {
      auto rec = std::make_shared<PlacementRotateTableContainer::ChildObjectParam>();
      rec->childObjectKind = c.kind;
      rec->positionDir = c.side;
      rec->childParam = Param(c.euler, 0);
      r->childObjectParams.push_back(rec);
    }
    m_stage->rotateTableContainers.push_back(r);
    return *this;
  }
  Stage& Camera(PlayerCameraTypes::CAMERA_DISTANCE_TYPE type, const Vector3& rotate) {
    m_stage->cameraType = type;
    m_stage->rotate = rotate;
    return *this;
  }
  Stage& Key(const char* key) {
    m_stage->saveKey = key;
    return *this;
  }
  std::shared_ptr<StageData> Build() const { return m_stage; }

 private:
  template <class T>
  static std::shared_ptr<T> Place(const Vector3& pos, const Vector3& euler) {
    auto r = std::make_shared<T>();
    r->position = pos;
    r->rotation = euler;
    return r;
  }
  static std::shared_ptr<ObjectParam> Param(const Vector3& euler, int32_t int1) {
    auto p = std::make_shared<ObjectParam>();
    p->vector1 = euler;
    p->int1 = int1;
    return p;
  }
  std::shared_ptr<StageData> m_stage;
};

// Mirror yaws on the grid: the beam arriving along `from` leaves along `to`.
//   +x -> +z: 315   +x -> -z: 225   +z -> +x: 135   -z -> +x: 45
inline Vector3 Yaw(float degrees) { return {0.f, degrees, 0.f}; }

// The shared start of most cases: a red launcher at (-4, 0, 0) firing +x at
// whatever stands at the origin.
inline Stage BeamAlongX() { return Stage().Launcher({-4.f, 0.f, 0.f}, 90.f); }

}  // namespace solver_test
