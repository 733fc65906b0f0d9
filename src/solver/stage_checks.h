// Checks on a built stage that the search does not make: that the player
// sees every object from the camera the stage starts with, and that no two
// objects overlap in any state of their carriers or while a carrier moves
// between two of its steps. Both work on the colliders' world bounds, the
// shapes taps and beams meet.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/stage/object_kind.h"

namespace Veltrane {
class ObjectBase;
class StageTable;
}

namespace solver {

class StageSolver;
class StageWorld;

struct Bounds {
  engine::Vector3 min{0.f};
  engine::Vector3 max{0.f};
  bool Overlaps(const Bounds& o, float slack) const;
  engine::Vector3 centre() const { return (min + max) * 0.5f; }
};

// The world bounds of the colliders below `obj` that belong to it (not to
// objects it carries, nor the tap-only shapes of a carrier's body); none
// for an object without such a collider.
bool ObjectBounds(const Veltrane::ObjectBase& obj, Bounds& out);

// The part of a 9:16 screen kept clear for the stage: the header with the
// stage caption and target counter covers the top, the camera controls
// the edges.
struct ViewFrame {
  float left = 0.1f;
  float right = 0.9f;
  float bottom = 0.1f;
  float top = 0.86f;
};

// Places the world's main camera as the game does when the stage starts
// and answers the objects that stick out of `frame`, in any carrier state;
// one message per object.
std::vector<std::string> CheckInView(StageWorld& world, StageSolver& solver, const ViewFrame& frame = {});

// Places the main camera where the game puts it when the stage starts.
// False when the world has no camera or stage.
bool PlaceStartCamera(StageWorld& world);

// The tools' table: loaded without the loader's per-file lines (each tool
// reports in its own words); null, after saying so on `out`, when it does
// not load or lists no stage.
std::shared_ptr<Veltrane::StageTable> LoadTableQuietly(const std::filesystem::path& assetsDir, std::ostream& out);

// A pixel, inside `frame`, where a tap reaches carrier `carrier` in the
// current state: the player's input selects the carrier or one of its
// objects there. The carried objects' centres are tried first, then the
// centres of the carrier's own shapes, then its whole screen extent. False
// when all of it is hidden behind others or off screen.
bool FindTapPoint(StageSolver& solver, size_t carrier, engine::Vector2& out, const ViewFrame& frame = {});
// The same for a carrier of any world, seen through its main camera.
bool FindTapPointOn(const Veltrane::ObjectBase& carrier, engine::Vector2& out, const ViewFrame& frame = {});

// Replays `taps` (carrier indices, in play order) from the stage as built
// and answers the taps a player could not make from the starting camera.
std::vector<std::string> CheckTappable(StageWorld& world, StageSolver& solver, const std::vector<int>& taps);

// Pairs of objects whose bounds overlap: in any combination of carrier
// states, and along the way a carrier moves from one step to the next. At
// most kMaxOverlapsListed pairs are named; a last line counts the rest.
inline constexpr size_t kMaxOverlapsListed = 50;
std::vector<std::string> CheckOverlaps(StageWorld& world, StageSolver& solver);

// "REFLECTOR": the kind as the stage files' enumeration names it.
const char* KindName(Veltrane::OBJECT_KIND kind);
// "REFLECTOR at (0, 0, -2)": how messages name an object.
std::string Describe(const Veltrane::ObjectBase& obj);

}  // namespace solver
