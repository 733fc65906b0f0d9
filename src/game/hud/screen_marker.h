// What a UI marker over a stage object shares, be it the tap marker or a
// tutorial's see-through hole: which transform it follows for a kind of
// object, and putting it over that transform's place on screen.
#pragma once

#include "engine/core/math.h"
#include "game/stage/object_kind.h"

namespace engine {
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace Veltrane {

class GameManager;

namespace ScreenMarker {

// The first object of `kind`; a move container through its child at index 2
// (after the two move points), which is what travels on screen. Null for
// _NONE or when there is no such object.
engine::Transform* FindTarget(GameManager& gameMgr, OBJECT_KIND kind);

// Moves `marker` (a child of `canvas`) over `worldPoint` as the main camera
// sees it. Without a camera or a canvas, or with the point behind the
// camera (its projection would come out mirrored), the marker stays where
// it was.
void PlaceOver(engine::Transform& marker, const engine::ui::RectTransform* canvas, const engine::Vector3& worldPoint);

}  // namespace ScreenMarker

}  // namespace Veltrane
