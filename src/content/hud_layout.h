// Where the game scene's controls stand, shared by the HUD that builds them
// and the tutorial pages that point at them. On a portrait screen the camera
// buttons line the bottom edge and the zoom bar the right one; on a
// landscape screen the buttons gather in a cross on the left side, so both
// kinds of control keep to the sides of the play field.
#pragma once

#include <array>

#include "content/ui_build.h"

namespace content::hud_layout {

using ui_build::Place;

inline constexpr float kCameraButton = 140.f;
// The block that holds the five camera buttons.
inline const Place kCameraControlsPortrait = Place::At(0.5f, 0.f, {0.f, 110.f}, {860.f, kCameraButton});
inline const Place kCameraControlsLandscape{{0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {60.f, 0.f}, {460.f, 460.f}};

// Button centres inside that block: left, up, reset, down, right.
struct ButtonSpot {
  engine::Vector2 portrait;
  engine::Vector2 landscape;
};
inline constexpr std::array<ButtonSpot, 5> kCameraButtonSpots{{
    {{-360.f, 0.f}, {-160.f, 0.f}},
    {{-180.f, 0.f}, {0.f, 160.f}},
    {{0.f, 0.f}, {0.f, 0.f}},
    {{180.f, 0.f}, {0.f, -160.f}},
    {{360.f, 0.f}, {160.f, 0.f}},
}};

inline const Place kZoomBar = Place::At(1.f, 0.5f, {-40.f, 0.f}, {70.f, 760.f});

// What a tutorial page's cut-out shows of them, with a margin; the portrait
// band also covers the row lifted clear of an advert strip.
inline const Place kCameraControlsHolePortrait = Place::At(0.5f, 0.f, {0.f, 85.f}, {900.f, 260.f});
inline const Place kCameraControlsHoleLandscape{{0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {40.f, 0.f}, {500.f, 500.f}};
inline const Place kZoomBarHole = Place::At(1.f, 0.5f, {-10.f, 0.f}, {130.f, 820.f});

}  // namespace content::hud_layout
