// Choosing a stage's starting camera: the distance class and the initial
// pitch and yaw its data gives the player camera. The stage tools check a
// camera with every view check the verifier makes (objects in view, the
// solution's taps reachable, framing, tap areas, spacing on screen) and
// search for one that passes, keeping as close to the designer's angles as
// they can. `glintmaze-stages frame` rewrites the camera fields of the
// stage files that fail; the generator gives its candidates one the same
// way.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/stage/camera_distance_type.h"
#include "solver/view_checks.h"

namespace solver {

class StageSolver;
class StageWorld;

struct StartCamera {
  Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE type = Veltrane::PlayerCameraTypes::NEAR;
  engine::Vector3 rotate{0.f};  // x = pitch, y = yaw, degrees
  bool operator==(const StartCamera& o) const { return type == o.type && rotate == o.rotate; }
};

// The built stage's camera fields.
StartCamera CurrentStartCamera(const StageWorld& world);
// Gives the built stage `camera`: its data's camera fields, and the scene's
// player camera set up from them as the stage manager sets it up.
void SetStartCamera(StageWorld& world, const StartCamera& camera);

// Every check of the starting view, as the verifier makes them, on the
// stage's current camera: objects in view in every carrier state, the taps
// of `solution` (carrier indices in play order; none when empty) reachable
// from it, and CheckStartView.
std::vector<std::string> CheckStartCamera(StageWorld& world, StageSolver& solver, const std::vector<int>& solution,
                                          const ViewRules& rules = {});

// Searches distance classes and initial angles for a starting camera that
// passes CheckStartCamera: angles nearest the stage's own first, and among
// equally near ones the nearest distance class (the largest tap areas).
// Leaves the stage with the first that passes, or with the one that had
// the fewest problems, and answers that one's problems (none: it passes).
std::vector<std::string> FitStartCamera(StageWorld& world, StageSolver& solver, const std::vector<int>& solution,
                                        const ViewRules& rules = {});

// Rewrites only the camera fields ("cameraType", "rotate") of the stage
// file at `file`, leaving every other byte as it was. False, with `why`,
// when the file cannot be read, holds no such fields or cannot be written.
bool WriteStartCamera(const std::filesystem::path& file, const StartCamera& camera, std::string& why);

// `glintmaze-stages frame`: every stage of the table below `assetsDir`
// whose starting camera fails a view check gets the one FitStartCamera
// finds, written into its file (only with `write`; otherwise it is only
// printed). One line per stage changed or still failing; false when a
// stage still fails or a file could not be written.
bool FrameStages(const std::filesystem::path& assetsDir, bool write, std::ostream& out);

}  // namespace solver
