/*
 * Measures how a built stage looks from its starting camera and reports what breaks the view
 * rules. PlaceStartViewOn sets the world's screen size and places its camera, and the measurements
 * then project world points or sample taps through that camera. RectBuilder gathers the projected
 * points into a screen rectangle and a radius about the world origin, which serve framing, tap
 * areas and the printed figures alike. Screen size and camera are state shared through the
 * StageWorld, so a measurement holds only for the shape placed last. CheckStartView joins the
 * separate checks into one list, and PrintViewFigures prints the same kinds of measurement for a
 * whole table.
 */
#include "solver/view_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/camera/camera_manager.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/play/object_base.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/stage/stage_io.h"
#include "engine/core/log.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver {

namespace {

using engine::Vector3;
using Veltrane::ObjectBase;

// How far a move track's end ring reaches from its point, and a turntable's
// children (two units out, half a unit thick) from its hub.
constexpr float kTrackEndReach = 0.65f;
constexpr float kTableReach = 2.5f;
// The grid the tap areas are sampled on, in pixels.
constexpr int kTapGrid = 2;

// The world-space corners of a collider's shape (a sphere by its box).
int ColliderCorners(const engine::Collider& c, Vector3 (&out)[8]) {
  // Answers how many entries of `out` were filled, 8 or 0, and the caller must read no further
  // than that.
  const engine::Transform& t = c.transform();
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    // The half size is made positive, then each corner goes through the transform, so a turned or
    // scaled box keeps its true corners. The three low bits of k pick the signs of x, y and z: k =
    // 5 is (+x, -y, +z).
    const Vector3 half = glm::abs(box->size()) * 0.5f;
    for (int k = 0; k < 8; ++k)
      out[k] = t.TransformPoint(box->center() + Vector3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y,
                                                        (k & 4) ? half.z : -half.z));
    return 8;
  }
  if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
    // The largest axis scale is used, so the box holds the sphere whatever the scaling: radius 0.5
    // at scale (1, 2, 1) gives r = 1. The offsets are added in world space, after the transform,
    // because turning a sphere changes nothing.
    const Vector3 scale = glm::abs(t.lossyScale());
    const float r = std::abs(sphere->radius()) * std::max({scale.x, scale.y, scale.z});
    const Vector3 centre = t.TransformPoint(sphere->center());
    for (int k = 0; k < 8; ++k)
      out[k] = centre + Vector3((k & 1) ? r : -r, (k & 2) ? r : -r, (k & 4) ? r : -r);
    return 8;
  }
  // Another collider shape adds no corners, so an object made only of such shapes has no extent
  // from its colliders.
  return 0;
}

// Grows a screen rectangle by world points seen through `camera`; false
// once a point lies behind the camera.
class RectBuilder {
 public:
  // Keeps a reference, so the camera must outlive the builder and must not be moved between points
  // of one rectangle.
  explicit RectBuilder(const engine::Camera& camera) : m_camera(camera) {}

  void Add(const Vector3& world) {
    const Vector3 s = m_camera.WorldToScreenPoint(world);
    // A point at or before the near plane has no usable screen position. The mark is never
    // cleared, so one such point makes ok() false for the whole rectangle even though the later
    // points are still added.
    if (s.z <= m_camera.nearClipPlane()) m_behind = true;
    // Taken from the world point, not the projected one, so the radius does not depend on where
    // the camera stands.
    m_radius = std::max(m_radius, glm::length(world));
    // The first point replaces the initial rectangle instead of growing it. Points (100, 200) and
    // (300, 150) then give left 100, right 300, bottom 150 and top 200, with nothing pulled in
    // from the starting values.
    if (m_empty) {
      m_rect = {s.x, s.y, s.x, s.y};
      m_empty = false;
      return;
    }
    m_rect.left = std::min(m_rect.left, s.x);
    m_rect.right = std::max(m_rect.right, s.x);
    m_rect.bottom = std::min(m_rect.bottom, s.y);
    m_rect.top = std::max(m_rect.top, s.y);
  }
  // `reach` is half the edge: the cube extends that far from the centre along each world axis.
  void AddCube(const Vector3& centre, float reach) {
    for (int k = 0; k < 8; ++k)
      Add(centre + Vector3((k & 1) ? reach : -reach, (k & 2) ? reach : -reach, (k & 4) ? reach : -reach));
  }
  // Every active collider at or below `go`, every launch point and move
  // track end there.
  void AddObjectTree(const engine::GameObject& go) {
    std::vector<engine::Collider*> colliders;
    go.GetComponentsInChildren(colliders);
    Vector3 corners[8];
    for (const engine::Collider* c : colliders) {
      // A switched-off collider must not widen the bounds.
      if (!c->enabled()) continue;
      for (int k = 0, n = ColliderCorners(*c, corners); k < n; ++k) Add(corners[k]);
    }
    std::vector<ObjectBase*> objects;
    go.GetComponentsInChildren(objects);
    for (const ObjectBase* obj : objects) {
      if (const auto* launcher = dynamic_cast<const Veltrane::LaserLauncher*>(obj))
        if (launcher->LaunchPoint()) Add(launcher->LaunchPoint()->position());
      // Both ends of the track count, wherever the mover stands now, so the bounds cover its whole
      // travel.
      if (const auto* mover = dynamic_cast<const Veltrane::MoveContainer*>(obj))
        for (int i = 0; i < 2; ++i) AddCube(mover->GetMovePoint(i), kTrackEndReach);
      // A turntable's children sweep round its hub.
      if (obj->Kind() == Veltrane::ROTATE_TABLE_CONTAINER) {
        // Only the radius grows here. The rectangle describes the present pose, while the radius
        // has to leave room for the turning: a hub at (1, 0, 0) reaches 3.5 along +x.
        const Vector3 hub = obj->transform().position();
        for (const Vector3& arm : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)})
          m_radius = std::max(m_radius, glm::length(hub + arm * kTableReach));
      }
    }
  }

  // Without a single point there is no rectangle to speak of, so an empty builder is no more valid
  // than one with a point behind the camera.
  bool ok() const { return !m_empty && !m_behind; }
  const ScreenRect& rect() const { return m_rect; }
  float radius() const { return m_radius; }

 private:
  const engine::Camera& m_camera;
  ScreenRect m_rect;
  bool m_empty = true;
  bool m_behind = false;
  float m_radius = 0.f;
};

// Places the view and hands back the camera it was placed on. Once PlaceStartViewOn has succeeded
// the manager and its camera are known to exist, so the second lookup is used without a test.
engine::Camera* StartCamera(StageWorld& world, const ScreenShape& shape) {
  if (!PlaceStartViewOn(world, shape)) return nullptr;
  return world.engine().FindObjectOfType<Veltrane::CameraManager>()->camera();
}

// Rounding is for the messages alone and the checks compare the raw value. A gap of 39.7 that
// fails a limit of 40 is therefore printed as 40.
std::string Pixels(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

std::string Percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.f))) + "%"; }

std::string CarrierName(const TapArea& a) {
  return std::string(KindName(a.carrier->Kind())) + " " + std::to_string(a.index) + " (" + Describe(*a.carrier) + ")";
}

// The objects whose centres the player tells apart: everything but the
// carriers whose centre is their child's (rotate containers) or a point on
// a track (move containers); a turntable's hub is a body of its own.
bool HasOwnCentre(const ObjectBase& obj) {
  // Such a carrier would otherwise be measured against its own child at nearly no distance and be
  // reported as crowding it.
  return obj.Kind() != Veltrane::ROTATE_CONTAINER && obj.Kind() != Veltrane::MOVE_CONTAINER;
}

}  // namespace

// Nothing of the screen or camera is touched until every part needed is known to be there, so a
// false answer leaves the earlier view standing. The new size is set before the field of view is
// fitted, and the camera is placed last.
bool PlaceStartViewOn(StageWorld& world, const ScreenShape& shape) {
  world.engine().MakeCurrent();
  auto* cameras = world.engine().FindObjectOfType<Veltrane::CameraManager>();
  if (!world.stage() || !cameras || !cameras->camera() || !cameras->playerCamera()) return false;
  world.engine().screen().width = shape.width;
  world.engine().screen().height = shape.height;
  cameras->FitFieldOfView();
  // The player camera's own target: where the stage's set-up put it.
  Veltrane::CameraManager::PlaceCamera(*cameras->camera(), cameras->playerCamera()->cameraView());
  return true;
}

bool ArrangementRect(StageWorld& world, ScreenRect& out) {
  float radius = 0.f;
  return ArrangementBounds(world, out, radius);
}

// Measures through the camera as it stands and places no view itself, so the caller must do that
// first. When a point lies behind the camera the outputs are still written, and they mean
// something only if the answer is true.
bool ArrangementBounds(StageWorld& world, ScreenRect& rect, float& radius) {
  const Veltrane::StageManager* stage = world.stageManager();
  auto* cameras = world.engine().FindObjectOfType<Veltrane::CameraManager>();
  if (!stage || !cameras || !cameras->camera()) return false;
  RectBuilder all(*cameras->camera());
  // References whose object is gone are passed over.
  for (const auto& ref : stage->objects())
    if (const ObjectBase* obj = ref.Get()) all.AddObjectTree(*obj->gameObject());
  rect = all.rect();
  radius = all.radius();
  return all.ok();
}

// Projects the two ends of a line through the world origin, laid along the camera's right axis,
// and measures the pixels between them. Both ends have the same depth because that axis is square
// to the viewing direction, so perspective favours neither. Ends at x = 120 and x = 600 on one
// height give 480.
float SpanOnScreen(const engine::Camera& camera, float radius) {
  const Vector3 right = camera.transform().right() * radius;
  const Vector3 a = camera.WorldToScreenPoint(-right);
  const Vector3 b = camera.WorldToScreenPoint(right);
  return glm::distance(engine::Vector2(a.x, a.y), engine::Vector2(b.x, b.y));
}

// Samples a grid of taps over each carrier's screen rectangle and finds the largest square of
// cells that all reach it. The list has one entry per carrier in the solver's order, or is empty
// when there is no camera. A carrier without a valid rectangle keeps its entry with the default
// figures.
std::vector<TapArea> MeasureTapAreas(StageWorld& world, StageSolver& solver) {
  std::vector<TapArea> areas;
  const engine::Camera* camera = StartCamera(world, kPortraitScreen);
  if (!camera) return areas;
  const ViewFrame frame;
  const float w = static_cast<float>(kPortraitScreen.width);
  const float h = static_cast<float>(kPortraitScreen.height);
  std::vector<int> run;  // largest square ending at each cell of the row below, then of this row
  std::vector<int> row;
  for (const CarrierInfo& info : solver.carriers()) {
    TapArea area;
    area.carrier = info.carrier;
    area.index = info.index;
    RectBuilder bounds(*camera);
    bounds.AddObjectTree(*info.carrier->gameObject());
    if (bounds.ok()) {
      // Only the part of the screen the controls leave to the stage takes taps.
      const ScreenRect& r = bounds.rect();
      const float left = std::max(r.left, frame.left * w);
      const float right = std::min(r.right, frame.right * w);
      const float bottom = std::max(r.bottom, frame.bottom * h);
      const float top = std::min(r.top, frame.top * h);
      // A part cell at the edge still gets a column: 101 px on a 2 px grid makes 51. When the
      // rectangle lies outside the frame the difference is negative, and the clamp to 0 keeps it
      // from becoming a huge size.
      const int cols = std::max(0, static_cast<int>(std::ceil((right - left) / kTapGrid)));
      const int rows = std::max(0, static_cast<int>(std::ceil((top - bottom) / kTapGrid)));
      // Starting from zeros stands for an empty row below the first one and drops what the
      // previous carrier left.
      run.assign(static_cast<size_t>(cols), 0);
      row.assign(static_cast<size_t>(cols), 0);
      int best = 0;
      int count = 0;
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
          // Taps are tried at cell centres, so the first column lies 1 px in from the left edge.
          const engine::Vector2 p(left + (static_cast<float>(i) + 0.5f) * kTapGrid,
                                  bottom + (static_cast<float>(j) + 0.5f) * kTapGrid);
          // Asks the player controller's own picking, so the cell belongs to whatever a tap there
          // selects, which may be another object than the carrier being measured.
          const ObjectBase* tapped = Veltrane::PlayerController::TappedObjectAt(*camera, p);
          // A hit on an object below the carrier counts as well as one on the carrier itself.
          const bool drives = tapped && (tapped == info.carrier ||
                                         tapped->transform().IsChildOf(&info.carrier->transform()));
          // For example, neighbours of 2 to the left, 3 below and 2 below-left give 3 here. In the
          // first column, which has nothing to its left, the value is 1 at most.
          const auto x = static_cast<size_t>(i);
          // The classic largest-square run: one more than the smallest of
          // the squares ending left, below and below-left.
          row[x] = drives ? 1 + (i > 0 ? std::min({row[x - 1], run[x], run[x - 1]}) : 0) : 0;
          count += drives ? 1 : 0;
          best = std::max(best, row[x]);
        }
        // The finished row becomes the row below. The old values left in `row` do no harm, since
        // each cell is written before its right-hand neighbour reads it.
        std::swap(run, row);
      }
      // Converts cells to pixels: 22 cells make a side of 44 px, and 500 cells that answer make an
      // area of 2000 square px.
      area.side = static_cast<float>(best * kTapGrid);
      area.area = static_cast<float>(count * kTapGrid * kTapGrid);
    }
    areas.push_back(area);
  }
  return areas;
}

std::vector<std::string> CheckFraming(StageWorld& world, const ViewRules& rules) {
  std::vector<std::string> problems;
  for (const ScreenShape& shape : {kPortraitScreen, kLandscapeScreen}) {
    const engine::Camera* camera = StartCamera(world, shape);
    if (!camera) {
      problems.emplace_back("no camera to look through");
      break;
    }
    const float w = static_cast<float>(shape.width);
    const float h = static_cast<float>(shape.height);
    const std::string on = std::string(" on a ") + shape.name + " screen";
    // Whole: every object on screen.
    for (const auto& ref : world.stageManager()->objects()) {
      const ObjectBase* obj = ref.Get();
      if (!obj) continue;
      // A builder for each object lets the message name the one that is cut off. An object with no
      // points at all fails ok() and is reported the same way, while one exactly touching the
      // screen's edge passes.
      RectBuilder part(*camera);
      part.AddObjectTree(*obj->gameObject());
      const ScreenRect& r = part.rect();
      if (!part.ok() || r.left < 0.f || r.bottom < 0.f || r.right > w || r.top > h)
        problems.push_back(Describe(*obj) + " is cut off by the starting view" + on);
    }
    // Filling: the ball round the point the camera turns about that holds
    // the arrangement in every turn of the view spans most of the shorter
    // side, as the arrangement itself does from the view that shows it
    // widest.
    ScreenRect all;
    float radius = 0.f;
    // Bounds fail here when a point lies behind the camera or there are no points, and the loop
    // above has already reported the objects concerned.
    if (!ArrangementBounds(world, all, radius)) continue;
    const float shorter = static_cast<float>(std::min(shape.width, shape.height));
    // The radius is used rather than the rectangle so that the result does not hang on how the
    // arrangement is turned. A span of 480 px on a shorter side of 720 gives 67%.
    const float fill = SpanOnScreen(*camera, radius) / shorter;
    if (fill < rules.minFill)
      problems.push_back(std::string("the starting view frames the arrangement too small") + on + ": its bounds span " +
                         Percent(fill) + " of the " + (shape.width <= shape.height ? "width" : "height") +
                         " (at least " + Percent(rules.minFill) + ")");
  }
  // The loop ends on the landscape shape, so the portrait view is put back for whoever looks
  // through the camera next.
  PlaceStartViewOn(world, kPortraitScreen);
  return problems;
}

// Judges the side of the square, not the total area: a strip of 10 by 200 px counts as 10. Without
// a camera there are no areas and nothing is reported here, as CheckFraming already does so.
std::vector<std::string> CheckTapAreas(StageWorld& world, StageSolver& solver, const ViewRules& rules) {
  std::vector<std::string> problems;
  for (const TapArea& a : MeasureTapAreas(world, solver))
    if (a.side < rules.minTapSide)
      problems.push_back(CarrierName(a) + " offers a tap area of " + Pixels(a.side) + "x" + Pixels(a.side) +
                         " px from the starting view (at least " + Pixels(rules.minTapSide) + "x" +
                         Pixels(rules.minTapSide) + ")");
  return problems;
}

std::vector<std::string> CheckCentreSpacing(StageWorld& world, const ViewRules& rules) {
  std::vector<std::string> problems;
  const engine::Camera* camera = StartCamera(world, kPortraitScreen);
  if (!camera) {
    problems.emplace_back("no camera to look through");
    return problems;
  }
  std::vector<ObjectBase*> objects;
  world.CollectObjects(objects);
  // Filtering comes before the projection because `centres` is matched to `objects` by index.
  objects.erase(std::remove_if(objects.begin(), objects.end(), [](const ObjectBase* o) { return !HasOwnCentre(*o); }),
                objects.end());
  std::vector<engine::Vector2> centres;
  for (const ObjectBase* obj : objects) {
    const Vector3 s = camera->WorldToScreenPoint(obj->transform().position());
    centres.emplace_back(s.x, s.y);
  }
  // Starting b after a compares each pair once and no object with itself: 4 objects make 6 pairs.
  // The gap is in screen pixels, so objects far apart in depth can still be too close.
  for (size_t a = 0; a < objects.size(); ++a)
    for (size_t b = a + 1; b < objects.size(); ++b) {
      const float gap = glm::distance(centres[a], centres[b]);
      if (gap < rules.minCentreGap)
        problems.push_back(Describe(*objects[a]) + " and " + Describe(*objects[b]) + " are " + Pixels(gap) +
                           " px apart on screen from the starting view (at least " + Pixels(rules.minCentreGap) +
                           ")");
    }
  return problems;
}

// Each check places the view it needs, so none depends on the one before, and the order settles
// only how the messages are listed.
std::vector<std::string> CheckStartView(StageWorld& world, StageSolver& solver, const ViewRules& rules) {
  std::vector<std::string> problems = CheckFraming(world, rules);
  for (std::string& p : CheckTapAreas(world, solver, rules)) problems.push_back(std::move(p));
  for (std::string& p : CheckCentreSpacing(world, rules)) problems.push_back(std::move(p));
  return problems;
}

// False only when the table is not available. A stage that does not build gets a line of its own
// and the rest go on.
bool PrintViewFigures(const std::filesystem::path& assetsDir, std::ostream& out, const ViewRules& rules) {
  const std::shared_ptr<Veltrane::StageTable> table = LoadTableQuietly(assetsDir, out);
  if (!table) return false;
  StageWorld world;
  // Collects the sides of all stages, for the summary at the end.
  std::vector<float> sides;
  for (size_t l = 0; l < table->level.size(); ++l) {
    const auto& stages = table->level[l].stageData;
    for (size_t s = 0; s < stages.size(); ++s) {
      std::ostringstream line;
      line << l + 1 << '-' << s + 1;
      if (!stages[s] || !world.Load(stages[s], static_cast<int>(l), static_cast<int>(s))) {
        out << line.str() << " does not build\n";
        continue;
      }
      StageSolver solver(world);
      for (const ScreenShape& shape : {kPortraitScreen, kLandscapeScreen}) {
        ScreenRect r;
        StartCamera(world, shape);
        float radius = 0.f;
        // Without valid bounds the shape is left out of the line instead of showing meaningless
        // figures.
        if (ArrangementBounds(world, r, radius))
          line << ' ' << shape.name << ' ' << Percent(r.width() / static_cast<float>(shape.width)) << 'x'
               << Percent(r.height() / static_cast<float>(shape.height)) << " bounds "
               << Percent(SpanOnScreen(*engine::Camera::main(), radius) /
                          static_cast<float>(std::min(shape.width, shape.height)));
      }
      line << " taps";
      for (const TapArea& a : MeasureTapAreas(world, solver)) {
        line << ' ' << Pixels(a.side);
        sides.push_back(a.side);
      }
      out << line.str() << '\n';
    }
  }
  // The median, the smallest side and the share below all need at least one value.
  if (sides.empty()) {
    out << "no carriers\n";
    return true;
  }
  std::sort(sides.begin(), sides.end());
  const size_t n = sides.size();
  // Relies on the sort above. For 30, 40, 50 and 60 the middle two give 45, and with an odd count
  // the middle value is taken as it is.
  const float median = n % 2 ? sides[n / 2] : 0.5f * (sides[n / 2 - 1] + sides[n / 2]);
  // A side equal to the limit is not counted, in step with CheckTapAreas, which accepts it.
  const auto under = std::count_if(sides.begin(), sides.end(), [&](float v) { return v < rules.minTapSide; });
  out << n << " carriers: tap area median " << Pixels(median) << " px, smallest " << Pixels(sides.front())
      << " px, " << Percent(static_cast<float>(under) / static_cast<float>(n)) << " under " << Pixels(rules.minTapSide)
      << " px\n";
  return true;
}

}  // namespace solver
