/*
 * Finds the fewest taps that solve a built stage by writing recorded poses and tracing beams,
 * without running frames. The constructor steps each carrier through one round and stores a pose
 * list per step; SetStep and SetState then copy those lists into the scene, while m_state
 * remembers where each carrier stands. Solve and SolvedStates drive SetState and IsSolved over the
 * states and finally put the starting state back. Carriers, launchers, targets and transforms are
 * raw pointers into the world's scene, so a solver has to be made anew after each
 * StageWorld::Load.
 */
#include "solver/stage_solver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/play/stage_manager.h"
#include "solver/stage_world.h"

namespace solver {

namespace {

using Veltrane::ObjectBase;

bool IsCarrierKind(Veltrane::OBJECT_KIND kind) {
  return kind == Veltrane::MOVE_CONTAINER || kind == Veltrane::ROTATE_CONTAINER ||
         kind == Veltrane::ROTATE_TABLE_CONTAINER;
}

// False means the step was refused or the object is none of the three carrier types; the
// constructor ends its recording round on it.
bool JumpToNextStep(ObjectBase* carrier) {
  if (auto* m = dynamic_cast<Veltrane::MoveContainer*>(carrier)) return m->JumpToNextStep();
  if (auto* r = dynamic_cast<Veltrane::RotateContainer*>(carrier)) return r->JumpToNextStep();
  if (auto* t = dynamic_cast<Veltrane::RotateTableContainer*>(carrier)) return t->JumpToNextStep();
  return false;
}

// A rotate table can hold several children and gives its first live one. Null tells the
// constructor that the carrier has nothing to tap and keeps a period of 1.
ObjectBase* FirstCarried(ObjectBase* carrier) {
  if (auto* m = dynamic_cast<Veltrane::MoveContainer*>(carrier)) return m->ChildGimmick();
  if (auto* r = dynamic_cast<Veltrane::RotateContainer*>(carrier)) return r->ChildGimmick();
  if (auto* t = dynamic_cast<Veltrane::RotateTableContainer*>(carrier))
    for (const auto& ref : t->ChildGimmicks())
      if (ObjectBase* child = ref.Get()) return child;
  return nullptr;
}

// Sticks at the largest uint64_t instead of wrapping, so a huge state space cannot pass for a
// small one when it is compared with a state limit.
uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}

}  // namespace

StageSolver::StageSolver(StageWorld& world) : m_world(world) {
  world.engine().MakeCurrent();
  std::vector<ObjectBase*> objects;
  world.CollectObjects(objects);
  for (ObjectBase* obj : objects) {
    if (auto* launcher = dynamic_cast<Veltrane::LaserLauncher*>(obj)) m_launchers.push_back(launcher);
    if (auto* focus = dynamic_cast<Veltrane::Focus*>(obj)) m_targets.push_back(focus);
  }
  m_lit.assign(m_targets.size(), 0);

  const Veltrane::StageManager* sm = world.stageManager();
  if (!sm) {
    m_error = "no stage";
    return;
  }
  int index = 0;
  for (const auto& ref : sm->gimmicks()) {
    ObjectBase* carrier = ref.Get();
    // Counted before the null check so that it stays the place in the manager's list: with entries
    // A, null, B, carrier B has index 2 but sits at position 1 of m_carriers.
    const int place = index++;
    if (!carrier) continue;
    std::vector<ObjectBase*> carried;
    carrier->gameObject()->GetComponentsInChildren(carried);
    // States are set one carrier at a time from separate pose lists. With a carrier inside
    // another, both lists would hold the inner one's children and overwrite each other.
    for (ObjectBase* c : carried)
      if (c != carrier && IsCarrierKind(c->Kind())) m_error = "a carrier carries another carrier";

    CarrierInfo info;
    info.carrier = carrier;
    info.kind = carrier->Kind();
    info.index = place;
    info.tapObject = FirstCarried(carrier);
    std::vector<std::vector<Pose>> poses(1);
    Capture(carrier, poses[0]);
    // Nothing carried: nothing to tap, and the carrier never moves.
    if (info.tapObject) {
      // The first repeat of poses[0] gives the period and is not stored: for four quarter turns,
      // poses 0 to 3 are kept, step 4 matches and the period is 4.
      for (int step = 1; step <= kMaxPeriod; ++step) {
        if (!JumpToNextStep(carrier)) break;
        std::vector<Pose> now;
        Capture(carrier, now);
        if (SamePoses(now, poses[0])) {
          info.period = step;
          break;
        }
        if (step == kMaxPeriod) m_error = "a carrier does not come back to its first pose";
        poses.push_back(std::move(now));
      }
      // Reached without a repeat when a later step was refused or the limit was hit. The period is
      // then the number of poses recorded, 3 for a carrier that took two steps and refused the
      // third, so it matches the list's length.
      if (info.period == 1 && poses.size() > 1) info.period = static_cast<int>(poses.size());
      poses.resize(static_cast<size_t>(info.period));
      // The recording really moved the scene; this returns the carrier to step 0, which m_state is
      // about to claim for it.
      Apply(poses[0]);
    }
    m_carriers.push_back(info);
    m_poses.push_back(std::move(poses));
  }
  m_state.assign(m_carriers.size(), 0);
}

// Walks depth first in child order, so captures of one carrier line up entry by entry. The
// carrier's own transform is not recorded, and a skipped child takes its whole subtree with it.
void StageSolver::Capture(ObjectBase* carrier, std::vector<Pose>& out) const {
  out.clear();
  // Everything below the carrier that its steps may move. Beam segments
  // and sparks are placed by the trace itself and are left out.
  std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
    for (engine::Transform* child : t.children()) {
      engine::GameObject* go = child->gameObject();
      if (!go->activeInHierarchy() || go->IsDestroyed() || go->GetComponent<Veltrane::Laser>()) continue;
      out.push_back({child, child->localPosition(), child->localRotation()});
      walk(*child);
    }
  };
  walk(carrier->transform());
}

bool StageSolver::SamePoses(const std::vector<Pose>& a, const std::vector<Pose>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].transform != b[i].transform) return false;
    if (glm::distance(a[i].localPosition, b[i].localPosition) > 1e-3f) return false;
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so the tolerance is about 0.16
    // degrees.
    if (std::abs(glm::dot(a[i].localRotation, b[i].localRotation)) < 1.f - 1e-6f) return false;
  }
  return true;
}

void StageSolver::Apply(const std::vector<Pose>& poses) {
  // Exactly the poses the carriers' steps made: a beam that grazes an edge
  // must meet the same numbers here as in the game after the same taps.
  for (const Pose& p : poses) {
    p.transform->SetLocalPosition(p.localPosition);
    p.transform->RestoreLocalRotation(p.localRotation);
  }
}

void StageSolver::SetStep(size_t carrier, int step) {
  if (carrier >= m_carriers.size()) return;
  const int period = m_carriers[carrier].period;
  // The second modulo brings negative steps into range: with period 4, step -1 gives -1, then 3,
  // then 3.
  step = ((step % period) + period) % period;
  Apply(m_poses[carrier][static_cast<size_t>(step)]);
  m_state[carrier] = step;
}

// Missing entries count as step 0. Carriers already at their step are skipped, which relies on
// m_state matching the scene; after SetBetweenSteps it does not, and only SetStep rewrites the
// pose.
void StageSolver::SetState(const std::vector<int>& steps) {
  for (size_t i = 0; i < m_carriers.size(); ++i) {
    const int step = i < steps.size() ? steps[i] : 0;
    if (step != m_state[i]) SetStep(i, step);
  }
}

void StageSolver::SetBetweenSteps(size_t carrier, int step, float t) {
  if (carrier >= m_carriers.size()) return;
  const int period = m_carriers[carrier].period;
  const auto& from = m_poses[carrier][static_cast<size_t>(((step % period) + period) % period)];
  // The last step blends towards the first: with period 4, step 3 moves to step 0.
  const auto& to = m_poses[carrier][static_cast<size_t>((((step + 1) % period) + period) % period)];
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
    from[i].transform->SetLocalPosition(glm::mix(from[i].localPosition, to[i].localPosition, t));
    from[i].transform->SetLocalRotation(glm::slerp(from[i].localRotation, to[i].localRotation, t));
  }
}

int StageSolver::LitTargets() {
  m_world.engine().MakeCurrent();
  std::fill(m_lit.begin(), m_lit.end(), 0);
  int lit = 0;
  for (Veltrane::LaserLauncher* launcher : m_launchers) {
    launcher->TraceSteadyState(m_segments);
    for (const auto& seg : m_segments) {
      if (!seg.hitObject) continue;
      for (size_t i = 0; i < m_targets.size(); ++i) {
        // The flag keeps a target hit by several segments or launchers from counting twice, which
        // IsSolved needs when it compares the count with the number of targets.
        if (m_targets[i] == seg.hitObject && !m_lit[i]) {
          m_lit[i] = 1;
          ++lit;
        }
      }
    }
  }
  return lit;
}

void StageSolver::TraceBeams(std::vector<std::vector<Veltrane::LaserLauncher::SteadySegment>>& out) {
  m_world.engine().MakeCurrent();
  out.resize(m_launchers.size());
  for (size_t i = 0; i < m_launchers.size(); ++i) m_launchers[i]->TraceSteadyState(out[i]);
}

// Steps are counted from step 0 of each carrier, not from the state the call finds; that state is
// only saved and restored. A stage without targets is never solved, so it runs through the whole
// space or up to the limit.
Solution StageSolver::Solve(uint64_t maxStates, bool countShortest) {
  Solution result;
  const std::vector<int> start = m_state;
  const size_t n = m_carriers.size();
  int maxDepth = 0;
  for (const CarrierInfo& c : m_carriers) {
    result.stateSpace = SaturatingProduct(result.stateSpace, static_cast<uint64_t>(c.period));
    // The deepest state has each carrier on its last step: periods 2 and 4 give 1 + 3 = 4 taps.
    maxDepth += c.period - 1;
  }
  std::vector<int> steps(n, 0);
  bool found = false;
  bool stopped = false;

  // Every state whose steps add up to `left` over carriers i.. ; answers
  // false to stop the search.
  std::function<bool(size_t, int)> visit = [&](size_t i, int left) -> bool {
    if (i == n) {
      // Taps left over mean these steps add up to less than the depth; such a state belongs to a
      // smaller sum and was traced there. With periods 2 and 4, depth 2 traces only (0,2) and
      // (1,1).
      if (left != 0) return true;
      if (result.statesSearched >= maxStates) {
        stopped = true;
        return false;
      }
      SetState(steps);
      ++result.statesSearched;
      if (!IsSolved()) return true;
      if (!found) {
        found = true;
        result.steps = steps;
        // Without counting, the first hit ends the search; with it, the rest of this depth is
        // still visited, and the loop below goes no deeper.
        return countShortest;
      }
      ++result.otherShortestSolutions;
      return true;
    }
    const int most = std::min(left, m_carriers[i].period - 1);
    for (int s = 0; s <= most; ++s) {
      steps[i] = s;
      if (!visit(i + 1, left - s)) return false;
    }
    steps[i] = 0;
    return true;
  };

  for (int depth = 0; depth <= maxDepth && !found && !stopped; ++depth) {
    visit(0, depth);
    if (found) result.length = depth;
  }
  result.solvedInitially = found && result.length == 0;
  result.solvable = found;
  // A solution found before the limit still counts as complete, since smaller depths were
  // exhausted. Only the count of other shortest solutions may then be partial.
  result.searchComplete = found || !stopped;
  SetState(start);
  return result;
}

std::vector<std::vector<int>> StageSolver::SolvedStates(uint64_t maxStates, bool& complete) {
  std::vector<std::vector<int>> solved;
  uint64_t space = 1;
  for (const CarrierInfo& c : m_carriers) space = SaturatingProduct(space, static_cast<uint64_t>(c.period));
  // Checked before the scene is touched, so an oversized space costs no traces.
  complete = space <= maxStates;
  if (!complete) return solved;
  const std::vector<int> start = m_state;
  const size_t n = m_carriers.size();
  std::vector<int> steps(n, 0);
  // Counting up with the last carrier fastest gives the digit order.
  for (uint64_t k = 0; k < space; ++k) {
    SetState(steps);
    if (IsSolved()) solved.push_back(steps);
    // Carries like an odometer: with periods 2 and 4, (0,3) turns into (1,0). The last state wraps
    // back to all zeros as the outer loop ends.
    for (size_t i = n; i-- > 0;) {
      if (++steps[i] < m_carriers[i].period) break;
      steps[i] = 0;
    }
  }
  SetState(start);
  return solved;
}

// Groups the taps by carrier, which is enough because their order does not matter: steps {1, 0, 2}
// give 0, 2, 2.
std::vector<int> StageSolver::TapOrder(const Solution& solution) {
  std::vector<int> order;
  for (size_t i = 0; i < solution.steps.size(); ++i)
    for (int t = 0; t < solution.steps[i]; ++t) order.push_back(static_cast<int>(i));
  return order;
}

}  // namespace solver
