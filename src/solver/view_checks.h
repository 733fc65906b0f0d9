// Checks of what a player sees and can touch from a stage's starting view,
// on the screens the game is played on: that the view frames the whole
// arrangement, that every carrier offers a finger-sized patch of screen
// that drives it, and that no two objects crowd one spot on screen.
//
// Everything goes through the game's own classes: the scene's camera
// manager places the camera and fits its field of view to the screen, and
// the player's input decides what a pixel selects. The verifier runs the
// checks on every stage; the generator and the design rules call them on
// candidates. Each check answers one message per fault, naming the object.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace Veltrane {
class ObjectBase;
}

namespace solver {

class StageSolver;
class StageWorld;

struct ScreenShape {
  int width = 720;
  int height = 1280;
  const char* name = "portrait";
};
inline constexpr ScreenShape kPortraitScreen{720, 1280, "portrait"};
inline constexpr ScreenShape kLandscapeScreen{1280, 720, "landscape"};

struct ViewRules {
  // The side of the largest square of pixels, at 720x1280, in which every
  // tap drives the carrier.
  float minTapSide = 48.f;
  // Screen distance between two objects' centres, at 720x1280.
  float minCentreGap = 40.f;
  // The share of the screen's shorter side (the width in portrait, the
  // height in landscape) the arrangement's bounds span: the ball about the
  // point the camera turns round that holds every object.
  float minFill = 0.55f;
};

// A rectangle in pixels, origin bottom-left.
struct ScreenRect {
  float left = 0.f;
  float bottom = 0.f;
  float right = 0.f;
  float top = 0.f;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

// Makes `shape` the world's screen and places the scene camera where the
// game's camera manager puts it when the stage starts on such a screen.
// False when the world has no stage, camera manager or camera. The world
// keeps that screen until the next call (PlaceStartViewOn(world,
// kPortraitScreen) puts the tools' usual one back).
bool PlaceStartViewOn(StageWorld& world, const ScreenShape& shape);

// The pixels the whole arrangement covers from the current camera: every
// object's colliders, both ends of every move track and every launch
// point. False when there is nothing to see or a part lies behind the
// camera.
bool ArrangementRect(StageWorld& world, ScreenRect& out);
// The same, and the radius of the ball about the world origin (where the
// camera looks) that holds the arrangement in every turn of a turntable.
bool ArrangementBounds(StageWorld& world, ScreenRect& rect, float& radius);
// How many pixels a ball of `radius` about the world origin spans across
// the screen, seen through `camera`.
float SpanOnScreen(const engine::Camera& camera, float radius);

struct TapArea {
  const Veltrane::ObjectBase* carrier = nullptr;
  int index = 0;       // the carrier's place in the solver's carrier list
  float side = 0.f;    // side of the largest all-driving square, pixels
  float area = 0.f;    // all pixels whose tap drives the carrier
};

// For every carrier, from the starting view on a 720x1280 screen, the
// pixels whose tap reaches it (on its own body or on what it carries),
// measured on a two-pixel grid.
std::vector<TapArea> MeasureTapAreas(StageWorld& world, StageSolver& solver);

// The three checks, each from the starting view. Framing: on both screen
// shapes the arrangement lies wholly on screen and fills it as ViewRules
// asks. Tap areas and centre spacing: at 720x1280.
std::vector<std::string> CheckFraming(StageWorld& world, const ViewRules& rules = {});
std::vector<std::string> CheckTapAreas(StageWorld& world, StageSolver& solver, const ViewRules& rules = {});
std::vector<std::string> CheckCentreSpacing(StageWorld& world, const ViewRules& rules = {});
// All three, in that order.
std::vector<std::string> CheckStartView(StageWorld& world, StageSolver& solver, const ViewRules& rules = {});

// `glintmaze-stages view`: for every stage of the table below `assetsDir`,
// the share of each screen the arrangement spans and every carrier's tap
// area, then over all carriers the median and smallest tap area and the
// share below rules.minTapSide. False when the table does not load.
bool PrintViewFigures(const std::filesystem::path& assetsDir, std::ostream& out, const ViewRules& rules = {});

}  // namespace solver
