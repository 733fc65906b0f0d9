/*
 * Turns one stage record into a live scene object. BuildPlacedObject creates a copy of the kind's
 * template, checks that the copy carries the behaviour class of that kind, then packs the record
 * into an ObjectParam and passes it to Setup. The numbered fields of ObjectParam mean something
 * different for each kind, so the packing here and the code that reads it must agree slot by slot.
 */
#include "game/play/placement_builder.h"

#include <memory>

#include "engine/core/game_object.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/reflector.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/gimmicks/through_block.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"

namespace Veltrane {

namespace {

// Whether `obj` is the behaviour class that objects of `kind` must carry.
bool IsBehaviourOfKind(ObjectBase* obj, OBJECT_KIND kind) {
  // A null `obj` fails each cast and so answers false, which covers a template without any
  // ObjectBase. A kind not listed here is refused too, so a new kind needs a case before it can be
  // built.
  switch (kind) {
    case BLOCK: return dynamic_cast<Block*>(obj) != nullptr;
    case THROUGH_BLOCK: return dynamic_cast<ThroughBlock*>(obj) != nullptr;
    case REFLECTOR: return dynamic_cast<Reflector*>(obj) != nullptr;
    case FOCUS: return dynamic_cast<Focus*>(obj) != nullptr;
    case LASER_LAUNCHER: return dynamic_cast<LaserLauncher*>(obj) != nullptr;
    case MOVE_CONTAINER: return dynamic_cast<MoveContainer*>(obj) != nullptr;
    case ROTATE_CONTAINER: return dynamic_cast<RotateContainer*>(obj) != nullptr;
    case ROTATE_TABLE_CONTAINER: return dynamic_cast<RotateTableContainer*>(obj) != nullptr;
    default: return false;
  }
}

// The turntable's parameter record packs child n's rotation, kind and side
// into fixed slots: children 1-4 keep kind and side in two runs, 5 and 6
// side by side.
void PackTableChild(ObjectParam& p, int n, const PlacementRotateTableContainer::ChildObjectParam& c) {
  // A child without a parameter record gets zero rotation but still passes on its kind and side.
  const engine::Vector3 rot = c.childParam ? c.childParam->vector1 : engine::Vector3(0.f);
  const int32_t kind = static_cast<int32_t>(c.childObjectKind);
  const int32_t side = static_cast<int32_t>(c.positionDir);
  // `n` counts from 0, so the fifth child has n = 4 and lands in vector5, int9 and int10. Any
  // other n writes nothing.
  switch (n) {
    case 0: p.vector1 = rot; p.int1 = kind; p.int5 = side; break;
    case 1: p.vector2 = rot; p.int2 = kind; p.int6 = side; break;
    case 2: p.vector3 = rot; p.int3 = kind; p.int7 = side; break;
    case 3: p.vector4 = rot; p.int4 = kind; p.int8 = side; break;
    case 4: p.vector5 = rot; p.int9 = kind; p.int10 = side; break;
    case 5: p.vector6 = rot; p.int11 = kind; p.int12 = side; break;
    default: break;
  }
}

}  // namespace

ObjectBase* BuildPlacedObject(GameManager* gameMgr, engine::Transform* root, OBJECT_KIND kind,
                              const PlacementData& record, PlacementBuildOptions options) {
  engine::GameObject* tpl = gameMgr ? gameMgr->GetObjectTemplate(kind) : nullptr;
  if (!tpl) return nullptr;
  engine::GameObject* go = ObjectCreator::CreateObject(tpl, root, record.position,
                                                       engine::Math::Euler(record.rotation), engine::Vector3(1.f));
  if (!go) return nullptr;
  ObjectBase* obj = go->GetComponent<ObjectBase>();
  // The static_casts to container classes below rely on this check.
  if (!IsBehaviourOfKind(obj, kind)) return nullptr;

  switch (kind) {
    case LASER_LAUNCHER: {
      // The record casts in this switch are unchecked: a record of another type than `kind` calls
      // for would be undefined behaviour.
      const auto& rec = static_cast<const PlacementLaserLauncher&>(record);
      auto param = std::make_shared<ObjectParam>();
      param->int1 = static_cast<int32_t>(rec.laserType);
      obj->Setup(gameMgr, param);
      break;
    }
    case MOVE_CONTAINER: {
      const auto& rec = static_cast<const PlacementMoveContainer&>(record);
      // Handed over before Setup, so that the child record is already in place when Setup runs.
      static_cast<MoveContainer*>(obj)->SetChildObjectParam(rec.childParam);
      auto param = std::make_shared<ObjectParam>();
      param->vector1 = rec.startPoint;
      param->vector2 = rec.endPoint;
      if (rec.childParam) param->vector3 = rec.childParam->vector1;
      param->int1 = static_cast<int32_t>(rec.childObjectKind);
      obj->Setup(gameMgr, param);
      break;
    }
    case ROTATE_CONTAINER: {
      const auto& rec = static_cast<const PlacementRotateContainer&>(record);
      static_cast<RotateContainer*>(obj)->SetChildObjectParam(rec.childParam);
      auto param = std::make_shared<ObjectParam>();
      if (rec.childParam) param->vector1 = rec.childParam->vector1;
      param->int1 = static_cast<int32_t>(rec.childObjectKind);
      obj->Setup(gameMgr, param);
      break;
    }
    case ROTATE_TABLE_CONTAINER: {
      const auto& rec = static_cast<const PlacementRotateTableContainer&>(record);
      // Leaves the switch without calling Setup, yet the object is still returned, so a non-null
      // answer does not mean set up in this case.
      if (rec.childObjectParams.empty() && !options.setUpEmptyTable) break;
      auto* table = static_cast<RotateTableContainer*>(obj);
      auto param = std::make_shared<ObjectParam>();
      int n = 0;
      // The list receives every child entry, null ones and those beyond the packed count included.
      // `n` also advances past a null entry, which keeps slots tied to list positions: for {A,
      // null, B}, A is packed with n = 0 and B with n = 2, and the slots for n = 1 keep their
      // defaults.
      for (const auto& child : rec.childObjectParams) {
        table->ChildObjectParams().push_back(child);
        if (child && n < RotateTableContainer::CONTENT_GIMMICK_COUNT) PackTableChild(*param, n, *child);
        ++n;
      }
      obj->Setup(gameMgr, param);
      break;
    }
    default:
      obj->Setup(gameMgr, nullptr);
      break;
  }
  return obj;
}

}  // namespace Veltrane
