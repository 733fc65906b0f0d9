// Conversions between the spaces the UI meets: screen pixels (origin
// bottom-left), canvas space (canvas units from the canvas's lower-left
// corner), an element's local space (its pivot at the origin) and the 3D
// world seen through a camera. Markers that follow objects on screen and the
// tutorial's cut-out use them.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Canvas;
class RectTransform;

Vector2 ScreenToCanvasPoint(const Canvas& canvas, const Vector2& screen);
Vector2 CanvasToScreenPoint(const Canvas& canvas, const Vector2& canvasPoint);

// The point of the element's plane under a screen point, in the element's
// local space. False, leaving `local` alone, when the plane is edge-on to
// the screen.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen, Vector2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen);

// The pixel position of a world point seen by `camera`; without a camera
// the point's own x and y (world space of a root canvas is screen pixels).
Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);

// Puts the element's pivot over a world point seen by `camera`: its local
// position becomes the point under that pixel in its parent's space, at
// z 0. A point behind the camera would show mirrored, so then the element is
// left where it is and the answer is false.
bool PlaceOverWorldPoint(RectTransform& element, const Camera& camera, const Vector3& world);

}  // namespace engine::ui
