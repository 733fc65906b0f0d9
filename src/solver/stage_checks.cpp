/*
 * Tests a built stage by posing its carriers through the solver and then measuring world-space
 * collider boxes or asking what a tap at a pixel selects. ObjectBounds supplies the boxes for the
 * view and overlap checks; the tap check searches for a pixel that drives the carrier. The checks
 * that look through the camera call PlaceStartCamera first, which makes the world's engine current
 * and sets the view the later steps read. The solver is shared and its steps change during a
 * check, so each check puts back the state it found. Problems come back as text, and an empty list
 * means none were found.
 */
#include "solver/stage_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

#include "content/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/play/object_base.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/stage/stage_io.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver {

namespace {

using Veltrane::ObjectBase;

const char* KindNameOf(Veltrane::OBJECT_KIND kind) {
  switch (kind) {
    case Veltrane::LASER_LAUNCHER: return "LASER_LAUNCHER";
    case Veltrane::REFLECTOR: return "REFLECTOR";
    case Veltrane::FOCUS: return "FOCUS";
    case Veltrane::BLOCK: return "BLOCK";
    case Veltrane::THROUGH_BLOCK: return "THROUGH_BLOCK";
    case Veltrane::MOVE_CONTAINER: return "MOVE_CONTAINER";
    case Veltrane::ROTATE_CONTAINER: return "ROTATE_CONTAINER";
    case Veltrane::ROTATE_TABLE_CONTAINER: return "ROTATE_TABLE_CONTAINER";
    default: return "OBJECT";
  }
}

// The first point replaces the box instead of widening it. A fresh Bounds is zero on both sides,
// so without the flag each box would also reach to the world origin.
void Grow(Bounds& b, const engine::Vector3& p, bool& first) {
  if (first) {
    b.min = b.max = p;
    first = false;
    return;
  }
  b.min = glm::min(b.min, p);
  b.max = glm::max(b.max, p);
}

// An object's own colliders: below it, but not below an object it carries.
void OwnColliders(const engine::Transform& t, const ObjectBase& owner, std::vector<const engine::Collider*>& out) {
  const engine::GameObject* go = t.gameObject();
  if (!go->activeInHierarchy()) return;
  // Returning here cuts off the carried object's whole subtree, so its colliders count for that
  // object alone and not for its owner as well.
  if (const ObjectBase* obj = go->GetComponent<ObjectBase>(); obj && obj != &owner) return;
  std::vector<engine::Collider*> colliders;
  go->GetComponents(colliders);
  for (const engine::Collider* c : colliders)
    if (c->enabled()) out.push_back(c);
  for (const engine::Transform* child : t.children()) OwnColliders(*child, owner, out);
}

// The carrier (by its index in the solver) an object rides on; -1 when none.
int CarrierOf(const ObjectBase& obj, const StageSolver& solver) {
  // The walk starts at the parent, so a carrier is never counted as riding on itself. Parents that
  // are no carrier of this solver are passed over, and the nearest one that is wins.
  for (const engine::Transform* t = obj.transform().parent(); t; t = t->parent()) {
    const ObjectBase* above = t->gameObject()->GetComponent<ObjectBase>();
    if (!above) continue;
    for (size_t i = 0; i < solver.carriers().size(); ++i)
      if (solver.carriers()[i].carrier == above) return static_cast<int>(i);
  }
  return -1;
}

struct Body {
  const ObjectBase* obj;
  int group;  // carrier index, or -1 for objects that never move
};

std::string Vec(const engine::Vector3& v) {
  char buf[96];
  auto clean = [](float f) { return std::abs(f) < 5e-4f ? 0.f : f; };
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", std::round(clean(v.x) * 100.f) / 100.f,
                std::round(clean(v.y) * 100.f) / 100.f, std::round(clean(v.z) * 100.f) / 100.f);
  return buf;
}

// Calls `meet(a, b)` (a < b) for every pair of boxes that overlap by more
// than `slack`: sorted on x and swept, so the cost is n log n plus the
// pairs whose x ranges meet, not every pair of a crowded stage.
template <class Meet>
void ForEachOverlappingPair(const std::vector<Bounds>& boxes, float slack, Meet&& meet) {
  // Indices are sorted rather than the boxes, because the callback needs positions in the caller's
  // own list.
  std::vector<size_t> order(boxes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].min.x < boxes[b].min.x; });
  for (size_t i = 0; i < order.size(); ++i) {
    const Bounds& first = boxes[order[i]];
    for (size_t j = i + 1; j < order.size(); ++j) {
      const Bounds& second = boxes[order[j]];
      // This is one of the tests in Overlaps, and later boxes start at the same x or further
      // right, so they would fail it too. With slack 0.02, a box starting at 0.99 ends the scan
      // for one that ends at 1.
      if (second.min.x + slack >= first.max.x) break;  // no later box reaches back either
      if (first.Overlaps(second, slack)) meet(std::min(order[i], order[j]), std::max(order[i], order[j]));
    }
  }
}

}  // namespace

// The boxes must pass both tests on all three axes. With slack 0.02, x ranges 0 to 1 and 0.99 to 2
// do not overlap, since 0.99 + 0.02 is past 1; ranges 0 to 1 and 0.9 to 2 do.
bool Bounds::Overlaps(const Bounds& o, float slack) const {
  return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y && o.min.y + slack < max.y &&
         min.z + slack < o.max.z && o.min.z + slack < max.z;
}

// Fills `out` with an axis-aligned box in world space. Only box and sphere colliders count, and
// when there are none the result is false and `out` stays as it was. Earlier contents are
// overwritten, not merged, so a caller may reuse one Bounds for pose after pose.
bool ObjectBounds(const ObjectBase& obj, Bounds& out) {
  std::vector<const engine::Collider*> colliders;
  OwnColliders(obj.transform(), obj, colliders);
  // A carrier's own shapes (ring, track, spokes) only take taps: they are
  // no body that could stand in another's way.
  if (obj.Kind() == Veltrane::MOVE_CONTAINER || obj.Kind() == Veltrane::ROTATE_CONTAINER ||
      obj.Kind() == Veltrane::ROTATE_TABLE_CONTAINER)
    colliders.clear();
  bool first = true;
  for (const engine::Collider* c : colliders) {
    const engine::Transform& t = c->transform();
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c)) {
      const engine::Vector3 half = glm::abs(box->size()) * 0.5f;
      // The bits of `corner` pick the sign per axis, so 0 to 7 give all eight corners. Each is
      // transformed on its own because a turned box needs a wider world box: a unit cube turned 45
      // degrees about y spans about 1.41 in x and z.
      for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 local = box->center() + engine::Vector3((corner & 1) ? half.x : -half.x,
                                                                      (corner & 2) ? half.y : -half.y,
                                                                      (corner & 4) ? half.z : -half.z);
        Grow(out, t.TransformPoint(local), first);
      }
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(c)) {
      const engine::Vector3 scale = glm::abs(t.lossyScale());
      // The largest axis scale is used for all directions: radius 0.5 under scale (1, 2, 1) gives
      // 1.
      const float r = std::abs(sphere->radius()) * std::max({scale.x, scale.y, scale.z});
      const engine::Vector3 centre = t.TransformPoint(sphere->center());
      Grow(out, centre - engine::Vector3(r), first);
      Grow(out, centre + engine::Vector3(r), first);
    }
  }
  return !first;
}

const char* KindName(Veltrane::OBJECT_KIND kind) { return KindNameOf(kind); }

std::string Describe(const ObjectBase& obj) {
  return std::string(KindName(obj.Kind())) + " at " + Vec(obj.transform().position());
}

std::shared_ptr<Veltrane::StageTable> LoadTableQuietly(const std::filesystem::path& assetsDir, std::ostream& out) {
  std::shared_ptr<Veltrane::StageTable> table;
  {
    // The capture covers only this inner block; the messages for the caller go to `out` after it
    // has ended.
    engine::LogCapture quiet;
    table = Veltrane::StageLoader::LoadTable(assetsDir);
  }
  if (!table) {
    out << "the stage table does not load\n";
  } else if (table->level.empty()) {
    out << "the stage table under " << assetsDir.string() << " lists no stage\n";
    return nullptr;
  }
  return table;
}

bool PlaceStartCamera(StageWorld& world) {
  // Camera::main() takes no world, so this world's engine has to be current before the lookup.
  world.engine().MakeCurrent();
  engine::Camera* camera = engine::Camera::main();
  const auto& stage = world.stage();
  if (!camera || !stage) return false;
  content::PlaceStageCamera(*camera, stage->cameraType, stage->rotate);
  return true;
}

// Tries likely points first and sweeps pixels only when they all fail. It reads the main camera as
// it stands, so the right engine must be current and the view set beforehand. `out` is written
// only on success.
bool FindTapPointOn(const ObjectBase& carrier, engine::Vector2& out, const ViewFrame& frame) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const float w = static_cast<float>(camera->pixelWidth());
  const float h = static_cast<float>(camera->pixelHeight());
  // What the player's input selects at a pixel inside the frame.
  auto drives = [&](float x, float y) {
    // The frame holds fractions of the screen: at a width of 1000 pixels, left 0.1 rejects x below
    // 100. Testing it first also spares the tap query for pixels outside.
    if (x < frame.left * w || x > frame.right * w || y < frame.bottom * h || y > frame.top * h) return false;
    const ObjectBase* tapped = Veltrane::PlayerController::TappedObjectAt(*camera, {x, y});
    return tapped && (tapped == &carrier || tapped->transform().IsChildOf(&carrier.transform()));
  };
  auto tryWorld = [&](const engine::Vector3& p) {
    const engine::Vector3 s = camera->WorldToScreenPoint(p);
    // A point at or behind the near plane has no usable pixel, so its depth is tested before its
    // screen position.
    if (s.z <= camera->nearClipPlane() || !drives(s.x, s.y)) return false;
    out = {s.x, s.y};
    return true;
  };
  // The carried objects' centres first, then the centres of the carrier's
  // own shapes (ring, track, hub, spokes).
  std::vector<ObjectBase*> carried;
  carrier.gameObject()->GetComponentsInChildren(carried);
  for (const ObjectBase* obj : carried) {
    Bounds b;
    if (obj != &carrier && ObjectBounds(*obj, b) && tryWorld(b.centre())) return true;
  }
  std::vector<engine::Collider*> shapes;
  // This gathers the colliders of carried objects too, so the extent built up in `all` covers the
  // carrier with its load.
  carrier.gameObject()->GetComponentsInChildren(shapes);
  Bounds all;
  bool first = true;
  for (const engine::Collider* c : shapes) {
    const engine::Transform& t = c->transform();
    const auto* box = dynamic_cast<const engine::BoxCollider*>(c);
    const engine::Vector3 centre = t.TransformPoint(box ? box->center() : engine::Vector3(0.f));
    if (tryWorld(centre)) return true;
    const engine::Vector3 reach = box ? glm::abs(t.lossyScale() * box->size()) * 0.5f : engine::Vector3(0.5f);
    Grow(all, centre - reach, first);
    Grow(all, centre + reach, first);
  }
  // Without a collider there is no extent to sweep.
  if (first) return false;
  // Last, anywhere the carrier shows: a coarse sweep of its screen extent.
  float left = w, right = 0.f, bottom = h, top = 0.f;
  for (int k = 0; k < 8; ++k) {
    const engine::Vector3 s = camera->WorldToScreenPoint({(k & 1) ? all.max.x : all.min.x,
                                                          (k & 2) ? all.max.y : all.min.y,
                                                          (k & 4) ? all.max.z : all.min.z});
    // One corner at or behind the near plane makes the projected extent meaningless, so the search
    // gives up.
    if (s.z <= camera->nearClipPlane()) return false;
    left = std::min(left, s.x);
    right = std::max(right, s.x);
    bottom = std::min(bottom, s.y);
    top = std::max(top, s.y);
  }
  // The step is in pixels and bounds the cost: an extent of 60 by 30 pixels takes at most 11 times
  // 6, so 66 samples.
  constexpr float kSweepStep = 6.f;
  for (float y = bottom; y <= top; y += kSweepStep)
    for (float x = left; x <= right; x += kSweepStep)
      if (drives(x, y)) {
        out = {x, y};
        return true;
      }
  return false;
}

// Only the index is checked here; the camera must already be placed, as for FindTapPointOn.
bool FindTapPoint(StageSolver& solver, size_t carrier, engine::Vector2& out, const ViewFrame& frame) {
  if (carrier >= solver.carriers().size()) return false;
  return FindTapPointOn(*solver.carriers()[carrier].carrier, out, frame);
}

// Entries of `taps` must be valid carrier indices, since they index the step list directly. A tap
// that cannot be made is noted and the replay goes on as if it had been, so later taps are still
// checked in the state they would meet.
std::vector<std::string> CheckTappable(StageWorld& world, StageSolver& solver, const std::vector<int>& taps) {
  std::vector<std::string> problems;
  if (!PlaceStartCamera(world)) {
    problems.emplace_back("no camera to look through");
    return problems;
  }
  const std::vector<int> start = solver.state();
  std::vector<int> steps(solver.carriers().size(), 0);
  for (size_t k = 0; k < taps.size(); ++k) {
    const auto c = static_cast<size_t>(taps[k]);
    // The state is set before the tap is counted, because the player sees the stage as it is
    // before tapping. With two carriers, taps {0, 0, 1} are looked at in states (0, 0), (1, 0) and
    // (2, 0).
    solver.SetState(steps);
    engine::Vector2 point;
    if (!FindTapPoint(solver, c, point))
      problems.push_back(std::string(KindName(solver.carriers()[c].kind)) + " " +
                         std::to_string(solver.carriers()[c].index) +
                         " cannot be tapped from the starting view for tap " + std::to_string(k + 1));
    ++steps[c];
  }
  solver.SetState(start);
  return problems;
}

// Steps only the carrier an object rides on and leaves the others alone. With carriers of periods
// 4 and 8, an object on the first needs 4 poses, not all 32 combinations.
std::vector<std::string> CheckInView(StageWorld& world, StageSolver& solver, const ViewFrame& frame) {
  std::vector<std::string> problems;
  if (!PlaceStartCamera(world)) {
    problems.emplace_back("no camera to look through");
    return problems;
  }
  engine::Camera* camera = engine::Camera::main();
  const float w = static_cast<float>(camera->pixelWidth());
  const float h = static_cast<float>(camera->pixelHeight());

  std::vector<ObjectBase*> objects;
  world.CollectObjects(objects);
  // Testing corners is enough: when all eight lie in front of the camera and inside the frame, the
  // rest of the box projects between them.
  auto inView = [&](const Bounds& b) {
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                              (corner & 4) ? b.max.z : b.min.z);
      const engine::Vector3 s = camera->WorldToScreenPoint(p);
      if (s.z <= camera->nearClipPlane()) return false;
      if (s.x < frame.left * w || s.x > frame.right * w || s.y < frame.bottom * h || s.y > frame.top * h)
        return false;
    }
    return true;
  };

  // Keyed by object, so a piece that sticks out at several steps is named once, at the first of
  // them. A carrier has no bounds of its own and can enter only through its track ends, where the
  // second end is silent if the first was reported.
  std::vector<const ObjectBase*> reported;
  auto report = [&](const ObjectBase& obj, const std::string& what) {
    if (std::find(reported.begin(), reported.end(), &obj) != reported.end()) return;
    reported.push_back(&obj);
    problems.push_back(what);
  };
  const std::vector<int> start = solver.state();
  for (ObjectBase* obj : objects) {
    Bounds b;
    if (!ObjectBounds(*obj, b)) continue;
    const int group = CarrierOf(*obj, solver);
    const int period = group >= 0 ? solver.carriers()[static_cast<size_t>(group)].period : 1;
    // A launcher's beam starts just outside its body.
    const auto* launcher = dynamic_cast<const Veltrane::LaserLauncher*>(obj);
    for (int step = 0; step < period; ++step) {
      if (group >= 0) solver.SetStep(static_cast<size_t>(group), step);
      // The result can be ignored: the call before the loop has shown that this object has bounds.
      ObjectBounds(*obj, b);
      if (launcher && launcher->LaunchPoint()) {
        b.min = glm::min(b.min, launcher->LaunchPoint()->position());
        b.max = glm::max(b.max, launcher->LaunchPoint()->position());
      }
      if (!inView(b))
        report(*obj, Describe(*obj) + (step ? " after " + std::to_string(step) + " taps" : "") + " is out of view");
    }
    // Puts the carrier back before the next object is measured, so no pose leaks from one object
    // to another.
    if (group >= 0) solver.SetStep(static_cast<size_t>(group), start[static_cast<size_t>(group)]);
  }
  // The ends of a move track show too.
  for (const CarrierInfo& c : solver.carriers()) {
    const auto* mover = dynamic_cast<const Veltrane::MoveContainer*>(c.carrier);
    if (!mover) continue;
    for (int i = 0; i < 2; ++i) {
      const engine::Vector3 p = mover->GetMovePoint(i);
      // The end is a point, so it is padded to a box: an end at x = 2 is tested from 1.35 to 2.65.
      if (!inView({p - engine::Vector3(0.65f), p + engine::Vector3(0.65f)}))
        report(*c.carrier, "the track end " + Vec(p) + " of MOVE_CONTAINER " + std::to_string(c.index) +
                               " is out of view");
    }
  }
  return problems;
}

// Works in three stages: record each body's box in each pose of its carrier, keep the pairs whose
// boxes over all poses meet, then compare those pose by pose. Carriers are posed one at a time,
// and combinations of two are formed from the recorded boxes without posing the stage again.
std::vector<std::string> CheckOverlaps(StageWorld& world, StageSolver& solver) {
  std::vector<std::string> problems;
  world.engine().MakeCurrent();
  std::vector<ObjectBase*> objects;
  world.CollectObjects(objects);
  std::vector<Body> bodies;
  for (ObjectBase* obj : objects) {
    Bounds b;
    if (ObjectBounds(*obj, b)) bodies.push_back({obj, CarrierOf(*obj, solver)});
  }
  const size_t groups = solver.carriers().size();
  // Bounds per body, per pose of its group: the steps of its carrier and,
  // after them, poses part of the way between each step and the next.
  constexpr int kBetween = 3;
  std::vector<std::vector<Bounds>> poses(bodies.size());
  std::vector<int> stepCount(groups + 1, 1);
  const std::vector<int> start = solver.state();
  // The extra round at g == groups records the bodies that ride on no carrier, once each. Without
  // it their pose lists would be empty, and taking the front of the list below would be invalid.
  for (size_t g = 0; g <= groups; ++g) {
    const bool moving = g < groups;
    const int period = moving ? solver.carriers()[g].period : 1;
    stepCount[g] = period;
    // Bodies of one group are recorded together, so their lists have equal length and the same
    // index means the same moment.
    auto record = [&] {
      for (size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i].group != (moving ? static_cast<int>(g) : -1)) continue;
        Bounds b;
        ObjectBounds(*bodies[i].obj, b);
        poses[i].push_back(b);
      }
    };
    for (int step = 0; step < period; ++step) {
      if (moving) solver.SetStep(g, step);
      record();
    }
    if (moving && period > 1) {
      // Runs after all the resting steps, so those keep the indices below the period. With period
      // 4, indices 0 to 3 are steps and 4 to 15 are the poses at 0.25, 0.5 and 0.75 of each move.
      for (int step = 0; step < period; ++step) {
        for (int k = 1; k <= kBetween; ++k) {
          solver.SetBetweenSteps(g, step, static_cast<float>(k) / (kBetween + 1));
          record();
        }
      }
      solver.SetStep(g, start[g]);
    }
  }

  // Touching faces are fine; a beam-width of slack keeps rounding quiet.
  constexpr float kSlack = 0.02f;
  // Each body's box over all its poses: only pairs whose boxes meet can
  // overlap in some pose.
  std::vector<Bounds> swept(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    swept[i] = poses[i].front();
    for (const Bounds& p : poses[i]) {
      swept[i].min = glm::min(swept[i].min, p.min);
      swept[i].max = glm::max(swept[i].max, p.max);
    }
  }
  // `a` and `b` index `bodies`, with a below b as the sweep hands them over.
  struct Hit {
    size_t a, b;
    bool moving;
  };
  std::vector<Hit> hits;
  // Counts hits past the limit: 53 overlapping pairs give 50 named lines and "and 3 more
  // overlapping pairs".
  size_t unlisted = 0;
  ForEachOverlappingPair(swept, kSlack, [&](size_t a, size_t b) {
    bool hit = false, moving = false;
    if (bodies[a].group == bodies[b].group) {
      // Riding together: the same pose index is the same moment.
      for (size_t k = 0; k < poses[a].size() && !hit; ++k)
        if (poses[a][k].Overlaps(poses[b][k], kSlack)) hit = true;
    } else {
      // Different carriers turn independently, so each pose of one can meet each pose of the
      // other, and all combinations are tried until the first hit.
      for (size_t i = 0; i < poses[a].size() && !hit; ++i) {
        for (size_t j = 0; j < poses[b].size() && !hit; ++j) {
          if (!poses[a][i].Overlaps(poses[b][j], kSlack)) continue;
          hit = true;
          const int sa = bodies[a].group >= 0 ? stepCount[static_cast<size_t>(bodies[a].group)] : 1;
          const int sb = bodies[b].group >= 0 ? stepCount[static_cast<size_t>(bodies[b].group)] : 1;
          // An index at or past the step count is a pose between steps: with period 4, index 5 is
          // one and index 3 is not.
          moving = static_cast<int>(i) >= sa || static_cast<int>(j) >= sb;
        }
      }
    }
    if (!hit) return;
    // A crowded stage gets the first few by name and a count of the rest,
    // not one line per pair.
    if (hits.size() < kMaxOverlapsListed)
      hits.push_back({a, b, moving});
    else
      ++unlisted;
  });
  // In body order, as a reader walks the stage.
  std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  for (const Hit& h : hits)
    problems.push_back(Describe(*bodies[h.a].obj) + " overlaps " + Describe(*bodies[h.b].obj) +
                       (h.moving ? " while a carrier moves" : ""));
  if (unlisted > 0) problems.push_back("and " + std::to_string(unlisted) + " more overlapping pairs");
  return problems;
}

}  // namespace solver
