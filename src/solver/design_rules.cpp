/*
 * Traces each combination of carrier steps in a stage once into a table, then judges the stage by
 * reading that table instead of tracing again. MeasureDesign has BuildTable fill it, finds the
 * shortest solutions, and derives the rule failures, solution shapes and expected taps.
 * LayoutAtoms reduces the stage to grid points, which ContainsLayout compares. CheckTableDesign
 * works on finished reports, so MeasureDesign must have filled their designs before it runs. A
 * stage with too many states, or without a solution of at least one tap, stays unmeasured and is
 * passed over by the layout and shape comparisons.
 */
#include "solver/design_rules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/play/object_base.h"
#include "game/stage/stage_data.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"
#include "solver/verify.h"

namespace solver {

namespace {

using Veltrane::ObjectBase;
using Veltrane::OBJECT_KIND;

// Larger spaces are not a compact board; the rules say so rather than
// trace them.
constexpr uint64_t kMaxDesignStates = 1u << 18;

// What each level teaches, and how a stage shows and uses it.
enum class Idea { Turn, Slide, Table, Shared, Glass, Climb, CarriedTarget, CarriedLauncher, Switch, TopBottom };

struct LevelPlan {
  Idea idea;
  const char* text;
};

// Indexed by the zero-based level, so the order of the rows is the order of the levels.
const LevelPlan kLevels[] = {
    {Idea::Turn, "turning mirrors"},
    {Idea::Slide, "sliders"},
    {Idea::Table, "turntables carrying several pieces"},
    {Idea::Shared, "two beams sharing one carrier"},
    {Idea::Glass, "glass that beams pass through"},
    {Idea::Climb, "beams that climb and fall"},
    {Idea::CarriedTarget, "targets that ride carriers"},
    {Idea::CarriedLauncher, "launchers that ride carriers"},
    {Idea::Switch, "blocks that free one beam and stop another"},
    {Idea::TopBottom, "the turntable's top and bottom"},
};

// Every state of the stage traced once.
struct StateTable {
  // Steps before a carrier is back where it began; this is the base of its digit in a state
  // number.
  std::vector<int> period;
  // Worth of one step of each carrier in a state number. Periods 4, 2, 3 give strides 6, 3, 1 and
  // 24 states, so state 17 stands for the steps 2, 1, 2.
  std::vector<size_t> stride;
  size_t size = 1;
  size_t launchers = 0;
  // Targets past the first 32 get no bit.
  std::vector<uint32_t> lit;       // bit per target
  std::vector<uint16_t> bends;     // reflections over all beams
  // Indexed as state * launchers + launcher. The hashes are only compared for equality, to see
  // whether a tap changed a beam.
  std::vector<uint64_t> path;      // per state, per launcher
  std::vector<uint8_t> glass;      // some beam crosses a through-block
  std::vector<uint8_t> climb;      // some beam runs up or down
  uint32_t allLit = 0;

  int Digit(size_t s, size_t c) const { return static_cast<int>((s / stride[c]) % static_cast<size_t>(period[c])); }
  // One more tap of carrier c, wrapping to 0 after its last step while the other digits stay. With
  // strides 6, 3, 1, a tap on the middle carrier of period 2 takes state 17 to 14.
  size_t Step(size_t s, size_t c) const {
    const int d = Digit(s, c);
    return s - static_cast<size_t>(d) * stride[c] + static_cast<size_t>((d + 1) % period[c]) * stride[c];
  }
  int Taps(size_t s) const {
    int t = 0;
    for (size_t c = 0; c < period.size(); ++c) t += Digit(s, c);
    return t;
  }
  bool Solved(size_t s) const { return lit[s] == allLit; }
  // Either gain is enough, so lighting one more target counts even if the beams bend less. Only
  // the number of lit targets matters, not which ones.
  bool Better(size_t from, size_t to) const {
    return std::popcount(lit[to]) > std::popcount(lit[from]) || bends[to] > bends[from];
  }
  // The beam follower's moves from `s`: one carrier tapped until a target
  // more is lit or a beam bends once more, stopping at the first such tap.
  struct Move {
    size_t to;
    int taps;
    size_t carrier;
  };
  // Yields at most one move per carrier, and none when no carrier helps. Each trial is compared
  // with `s` itself, not with the step before, and k stops short of the period because a full
  // round leads back to `s`.
  void Moves(size_t s, std::vector<Move>& out) const {
    out.clear();
    for (size_t c = 0; c < period.size(); ++c) {
      size_t at = s;
      for (int k = 1; k < period[c]; ++k) {
        at = Step(at, c);
        if (Better(s, at)) {
          out.push_back({at, k, c});
          break;
        }
      }
    }
  }
};

// Folds v into h in a way that depends on order, so the same hits in another order give a
// different hash, barring collisions.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0x100000001B3ull;
}

// Rounds to tenths so that tiny float differences seldom change a path hash; 1.26 becomes 13.
int64_t Q(float f) { return static_cast<int64_t>(std::lround(f * 10.f)); }

// Does the segment from a to b pass through the box?
bool SegmentHitsBox(const engine::Vector3& a, const engine::Vector3& b, const Bounds& box) {
  // Clips the segment's parameter range against the box's two planes on each axis; the box is hit
  // if some range is left. Going from x 0 to 10 through a box from 4 to 6 leaves 0.4 to 0.6.
  // Starting with 0 to 1 tests the segment, not its endless line.
  float t0 = 0.f, t1 = 1.f;
  const engine::Vector3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // Parallel to these planes the division below would blow up, so the segment only has to lie
    // between them.
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < box.min[i] || a[i] > box.max[i]) return false;
      continue;
    }
    float n = (box.min[i] - a[i]) / d[i], f = (box.max[i] - a[i]) / d[i];
    // A segment running in the negative direction meets the max plane first.
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
    // Strictly greater, so touching a face counts as a hit.
    if (t0 > t1) return false;
  }
  return true;
}

// Puts the solver into each state in turn, traces the beams and stores what the rules need.
// Returns false for too many states, before the solver's state is changed or the per-state arrays
// are filled. On success the solver gets back the state it had on entry.
bool BuildTable(StageWorld& world, StageSolver& solver, StateTable& t) {
  const auto& carriers = solver.carriers();
  t.period.clear();
  for (const CarrierInfo& c : carriers) t.period.push_back(c.period);
  t.stride.assign(carriers.size(), 1);
  uint64_t size = 1;
  // Runs from the last carrier so that it gets stride 1. Testing the limit after each factor stops
  // the product before it can grow far past it.
  for (size_t i = carriers.size(); i-- > 0;) {
    t.stride[i] = static_cast<size_t>(size);
    size *= static_cast<uint64_t>(carriers[i].period);
    if (size > kMaxDesignStates) return false;
  }
  t.size = static_cast<size_t>(size);
  t.launchers = solver.launchers().size();
  const auto& targets = solver.targets();
  // Shifting a 32-bit value by 32 is undefined, so 32 or more targets take the full mask directly.
  // Three targets give 7; no targets give 0, which makes every state count as solved.
  t.allLit = targets.size() >= 32 ? ~0u : (1u << targets.size()) - 1u;
  t.lit.assign(t.size, 0);
  t.bends.assign(t.size, 0);
  t.path.assign(t.size * t.launchers, 0);
  t.glass.assign(t.size, 0);
  t.climb.assign(t.size, 0);

  std::vector<ObjectBase*> objects;
  world.CollectObjects(objects);
  std::vector<ObjectBase*> glass;
  for (ObjectBase* o : objects)
    if (o->Kind() == Veltrane::THROUGH_BLOCK) glass.push_back(o);

  const std::vector<int> start = solver.state();
  std::vector<int> steps(carriers.size(), 0);
  std::vector<std::vector<Veltrane::LaserLauncher::SteadySegment>> beams;
  std::vector<Bounds> glassBounds(glass.size());
  for (size_t s = 0; s < t.size; ++s) {
    for (size_t c = 0; c < carriers.size(); ++c) steps[c] = t.Digit(s, c);
    solver.SetState(steps);
    solver.TraceBeams(beams);
    // Measured again in each state, because a carrier may have moved the glass.
    for (size_t g = 0; g < glass.size(); ++g) ObjectBounds(*glass[g], glassBounds[g]);
    uint32_t lit = 0;
    int bends = 0;
    for (size_t l = 0; l < beams.size(); ++l) {
      uint64_t h = 1469598103934665603ull;
      for (const auto& seg : beams[l]) {
        // The object's address goes into the hash, so hashes compare only within one table of one
        // built stage.
        h = Mix(h, reinterpret_cast<uintptr_t>(seg.hitObject));
        h = Mix(h, static_cast<uint64_t>(Q(seg.end.x) * 73856093 ^ Q(seg.end.y) * 19349663 ^ Q(seg.end.z) * 83492791));
        if (seg.reflected) ++bends;
        for (size_t i = 0; i < targets.size() && i < 32; ++i)
          if (seg.hitObject == targets[i]) lit |= 1u << i;
        const engine::Vector3 d = seg.end - seg.origin;
        // The vertical part must pass half the length, so a segment steeper than 30 degrees
        // counts. Segments of almost no length are left out, as they have no reliable direction.
        if (glm::length(d) > 1e-3f && std::abs(d.y) > 0.5f * glm::length(d)) t.climb[s] = 1;
        for (const Bounds& b : glassBounds)
          if (SegmentHitsBox(seg.origin, seg.end, b)) t.glass[s] = 1;
      }
      t.path[s * t.launchers + l] = h;
    }
    t.lit[s] = lit;
    // Capped to fit 16 bits; otherwise a huge count would wrap to a small one.
    t.bends[s] = static_cast<uint16_t>(std::min(bends, 65535));
  }
  solver.SetState(start);
  return true;
}

// Takes c as the place in the solver's list but prints the carrier's own index, with the object to
// tap when there is one.
std::string CarrierName(const StageSolver& solver, size_t c) {
  const CarrierInfo& info = solver.carriers()[c];
  std::string name = std::string(KindName(info.kind)) + " " + std::to_string(info.index);
  if (info.tapObject) name += " (" + Describe(*info.tapObject) + ")";
  return name;
}

std::string StepsText(const StateTable& t, size_t s) {
  std::string out;
  for (size_t c = 0; c < t.period.size(); ++c) out += (c ? "," : "") + std::to_string(t.Digit(s, c));
  return out;
}

// These words end up in the shape strings that CheckTableDesign compares, so kinds that share a
// word count as the same kind there.
const char* ShortKind(OBJECT_KIND k) {
  switch (k) {
    case Veltrane::MOVE_CONTAINER: return "slide";
    case Veltrane::ROTATE_CONTAINER: return "turn";
    case Veltrane::ROTATE_TABLE_CONTAINER: return "table";
    default: return "tap";
  }
}

// The kinds an object carries, below the carrier itself.
bool Carries(const CarrierInfo& c, OBJECT_KIND kind) {
  std::vector<ObjectBase*> below;
  c.carrier->gameObject()->GetComponentsInChildren(below);
  for (const ObjectBase* o : below)
    if (o != c.carrier && o->Kind() == kind) return true;
  return false;
}

// A turntable child on the table's axis: its top or bottom side.
bool HasTopOrBottom(const CarrierInfo& c) {
  if (c.kind != Veltrane::ROTATE_TABLE_CONTAINER) return false;
  std::vector<ObjectBase*> below;
  c.carrier->gameObject()->GetComponentsInChildren(below);
  const engine::Vector3 centre = c.carrier->transform().position();
  for (const ObjectBase* o : below) {
    if (o == c.carrier || o->Kind() == Veltrane::LASER) continue;
    const engine::Vector3 d = o->transform().position() - centre;
    // More than 1 unit above or below the table's position, and within 0.1 of its axis on both x
    // and z.
    if (std::abs(d.y) > 1.f && std::abs(d.x) < 0.1f && std::abs(d.z) < 0.1f) return true;
  }
  return false;
}

// Rounds to whole cells so that positions can be compared exactly. Scale 2 gives half-unit cells,
// so 1.5 becomes 3.
glm::ivec3 Grid(const engine::Vector3& v, float scale) {
  return {static_cast<int>(std::lround(v.x * scale)), static_cast<int>(std::lround(v.y * scale)),
          static_cast<int>(std::lround(v.z * scale))};
}

// The eight turns and mirrorings of the floor.
glm::ivec3 Apply(int op, const glm::ivec3& v) {
  // The low two bits of op count quarter turns, and the bit of value 4 then mirrors x. Op 5 takes
  // (1, 0, 2) to (2, 0, -1) and on to (-2, 0, -1). Height stays as it is.
  glm::ivec3 r = v;
  for (int i = 0; i < (op & 3); ++i) r = {r.z, r.y, -r.x};
  if (op & 4) r.x = -r.x;
  return r;
}

// Sorts a copy, so the caller's stage order survives. An even count averages the middle two: 1, 4,
// 2, 8 gives 3.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string Place(int level, int stage) { return std::to_string(level + 1) + "-" + std::to_string(stage + 1); }

std::string Figure(double d) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  s << d;
  return s.str();
}

}  // namespace

// The set in ContainsLayout takes two atoms as equal when neither is less, so a field left out
// here would be ignored there.
bool LayoutAtom::operator<(const LayoutAtom& o) const {
  auto key = [](const LayoutAtom& a) {
    return std::make_tuple(a.sig, a.pos.x, a.pos.y, a.pos.z, a.facing.x, a.facing.y, a.facing.z, a.reach.x, a.reach.y,
                           a.reach.z);
  };
  return key(*this) < key(o);
}

bool LayoutAtom::operator==(const LayoutAtom& o) const {
  return sig == o.sig && pos == o.pos && facing == o.facing && reach == o.reach;
}

const char* LevelIdea(int level) {
  if (level < 0 || level >= static_cast<int>(std::size(kLevels))) return "";
  return kLevels[level].text;
}

bool ContainsLayout(const std::vector<LayoutAtom>& big, const std::vector<LayoutAtom>& small) {
  // An empty layout would fit anywhere and a larger one cannot fit, so neither is searched.
  if (small.empty() || small.size() > big.size()) return false;
  const std::set<LayoutAtom> have(big.begin(), big.end());
  for (int op = 0; op < 8; ++op) {
    std::vector<LayoutAtom> moved;
    for (const LayoutAtom& a : small) moved.push_back({a.sig, Apply(op, a.pos), Apply(op, a.facing), Apply(op, a.reach)});
    // If the layout fits, its first atom lands on some atom of the same sig, so trying each of
    // those covers every shift that could work. A first atom at (1, 0, 0) and an anchor at (4, 0,
    // 2) give the shift (3, 0, 2).
    for (const LayoutAtom& anchor : big) {
      if (anchor.sig != moved[0].sig) continue;
      const glm::ivec3 shift = anchor.pos - moved[0].pos;
      bool all = true;
      // Facing and reach are directions: they turn with the layout but must not be shifted.
      for (const LayoutAtom& a : moved)
        if (!have.count({a.sig, a.pos + shift, a.facing, a.reach})) {
          all = false;
          break;
        }
      if (all) return true;
    }
  }
  return false;
}

// Carriers get no atom of their own; they show only in the sig and reach of what rides on them.
std::vector<LayoutAtom> LayoutAtoms(StageWorld& world, StageSolver& solver) {
  std::vector<LayoutAtom> atoms;
  std::vector<ObjectBase*> objects;
  world.CollectObjects(objects);
  for (const ObjectBase* o : objects) {
    const OBJECT_KIND kind = o->Kind();
    if (kind == Veltrane::MOVE_CONTAINER || kind == Veltrane::ROTATE_CONTAINER ||
        kind == Veltrane::ROTATE_TABLE_CONTAINER)
      continue;
    LayoutAtom a;
    const CarrierInfo* carrier = nullptr;
    // The last match wins, so with nested carriers the one later in the solver's list decides.
    for (const CarrierInfo& c : solver.carriers())
      if (o->transform().IsChildOf(&c.carrier->transform())) carrier = &c;
    // Packs both kinds into one number, unambiguous as long as carrier kinds stay below 16. Kind 3
    // on carrier kind 2 gives 50; an object that rides nothing adds 0.
    a.sig = static_cast<int>(kind) * 16 + (carrier ? static_cast<int>(carrier->kind) : 0);
    a.pos = Grid(o->transform().position(), 2.f);
    // Only mirrors and launchers work differently when they face elsewhere.
    if (kind == Veltrane::REFLECTOR || kind == Veltrane::LASER_LAUNCHER)
      a.facing = Grid(o->transform().forward(), 1.5f);
    if (carrier && carrier->kind == Veltrane::MOVE_CONTAINER) {
      const auto* mover = static_cast<const Veltrane::MoveContainer*>(carrier->carrier);
      const glm::ivec3 p0 = Grid(mover->GetMovePoint(0), 2.f), p1 = Grid(mover->GetMovePoint(1), 2.f);
      // Stored relative to the object, so a shift of the layout leaves it alone. On a track from
      // cell 2 to cell 8, an object at 2 gets 6 and one at 8 gets -6.
      a.reach = (p0 == a.pos ? p1 : p0) - a.pos;
    } else if (carrier && carrier->kind == Veltrane::ROTATE_TABLE_CONTAINER) {
      a.reach = Grid(carrier->carrier->transform().position(), 2.f) - a.pos;
    }
    atoms.push_back(a);
  }
  std::sort(atoms.begin(), atoms.end());
  return atoms;
}

void MeasureDesign(StageWorld& world, StageSolver& solver, const Veltrane::StageData& stage, int level,
                   int stageIndex, DesignMeasure& out, std::vector<std::string>& failures) {
  out = DesignMeasure();
  out.beams = static_cast<int>(solver.launchers().size());
  // Taken before any state is traced, so it describes the stage as it was handed in.
  out.atoms = LayoutAtoms(world, solver);
  StateTable t;
  if (!BuildTable(world, solver, t)) {
    failures.emplace_back("too many carrier states for the design rules (more than " +
                          std::to_string(kMaxDesignStates) + ")");
    return;
  }
  out.states = t.size;
  const size_t n = solver.carriers().size();

  // Shortest solutions.
  std::vector<size_t> shortest;
  for (size_t s = 0; s < t.size; ++s) {
    if (!t.Solved(s)) continue;
    const int taps = t.Taps(s);
    // A lower count drops the ties collected so far. Solutions of 4, 3, 5 and 3 taps end with par
    // 3 and two states.
    if (out.par < 0 || taps < out.par) {
      out.par = taps;
      shortest.clear();
    }
    if (taps == out.par) shortest.push_back(s);
  }
  // Par 0 means the stage is clear before any tap, which leaves no solution to judge.
  if (shortest.empty() || out.par == 0) return;  // verify already says why
  out.measured = true;

  // Every target changeable.
  const auto& targets = solver.targets();
  for (size_t i = 0; i < targets.size() && i < 32; ++i) {
    bool on = false, off = false;
    // Sets whichever flag fits this state and stops once both are set. Only `off` needs a test
    // afterwards, because a solved state exists by now and it lights every target that has a bit.
    for (size_t s = 0; s < t.size && !(on && off); ++s) (t.lit[s] >> i & 1u ? on : off) = true;
    if (!off) failures.push_back(Describe(*targets[i]) + " is lit in every state: nothing can change it");
  }

  // Which beams each carrier changes, anywhere, and on the way to the
  // first shortest solution (its box of states).
  const size_t first = shortest.front();
  // `changesBeam` looks at all states, `couples` only at those where no carrier is tapped more
  // often than in the first shortest solution. For the solution 2,0,1 these are 3 * 1 * 2 = 6
  // states.
  std::vector<int> changesBeam(n, 0), couples(n, 0);
  for (size_t c = 0; c < n; ++c) {
    if (t.period[c] < 2) continue;
    for (size_t s = 0; s < t.size; ++s) {
      const size_t next = t.Step(s, c);
      int changed = 0;
      // Each launcher has one hash per state, so this counts changed beams, however much of a beam
      // changed.
      for (size_t l = 0; l < t.launchers; ++l) changed += t.path[s * t.launchers + l] != t.path[next * t.launchers + l];
      if (changed) changesBeam[c] = 1;
      bool inBox = true;
      for (size_t k = 0; k < n && inBox; ++k) inBox = t.Digit(s, k) <= t.Digit(first, k);
      if (inBox && changed >= 2) couples[c] = 1;
    }
  }

  // Every carrier needed, but a declared decoy.
  const int decoy = stage.decoyCarrier;
  // A negative number means that no decoy is declared.
  if (decoy >= 0) {
    if (level < 4) failures.push_back("declares a decoy before level 5 (carrier " + std::to_string(decoy) + ")");
    if (static_cast<size_t>(decoy) >= n) {
      failures.push_back("the declared decoy " + std::to_string(decoy) + " names no carrier");
    } else {
      const auto d = static_cast<size_t>(decoy);
      bool left = false;
      // One shortest solution that leaves the decoy alone is enough.
      for (size_t s : shortest) left = left || t.Digit(s, d) == 0;
      if (!left) failures.push_back("the declared decoy " + CarrierName(solver, d) + " is tapped by every shortest solution");
      if (!changesBeam[d]) failures.push_back("the declared decoy " + CarrierName(solver, d) + " changes no beam");
    }
  }
  for (size_t c = 0; c < n; ++c) {
    if (static_cast<int>(c) == decoy) continue;
    // Ties count against a carrier: with the solutions 1,2,0 and 0,2,1 both the first and the last
    // are reported. The break keeps it to one message each.
    for (size_t s : shortest) {
      if (t.Digit(s, c) != 0) continue;
      failures.push_back(CarrierName(solver, c) + " is not needed: the shortest solution " + StepsText(t, s) +
                         " leaves it");
      break;
    }
  }

  // Coupled beams.
  if (out.beams >= 2 && stageIndex >= 2 && std::none_of(couples.begin(), couples.end(), [](int v) { return v; }))
    failures.emplace_back("beams are not coupled: no carrier changes the path of two beams on the way to the clear");

  // No wrong turn: can the beam follower clear it without one?
  std::vector<StateTable::Move> moves;
  {
    // -2 marks a state not reached yet and -1 the start, so the walk back below ends at the first
    // negative entry.
    std::vector<int64_t> from(t.size, -2);
    std::vector<size_t> via(t.size, 0);
    // Searches breadth first along Moves alone, so a state where no tap improves anything is a
    // dead end. The clear it finds takes the fewest moves, not necessarily the fewest taps.
    std::deque<size_t> queue{0};
    from[0] = -1;
    int64_t found = -1;
    while (!queue.empty()) {
      const size_t s = queue.front();
      queue.pop_front();
      if (t.Solved(s)) {
        found = static_cast<int64_t>(s);
        break;
      }
      t.Moves(s, moves);
      for (const auto& m : moves) {
        if (from[m.to] != -2) continue;
        from[m.to] = static_cast<int64_t>(s);
        via[m.to] = m.carrier;
        queue.push_back(m.to);
      }
    }
    out.noWrongTurn = found >= 0;
    if (out.noWrongTurn && stageIndex >= 2) {
      std::string taps;
      // Walks from the clear back to state 0 and puts each carrier in front, so the text reads in
      // playing order.
      for (int64_t s = found; from[static_cast<size_t>(s)] >= 0; s = from[static_cast<size_t>(s)])
        taps = CarrierName(solver, via[static_cast<size_t>(s)]) + (taps.empty() ? "" : ", ") + taps;
      failures.push_back("no wrong turn: turning each carrier only until a beam bends more or lights more clears it (" +
                         taps + ")");
    }
  }

  // Solution shapes.
  {
    std::set<std::string> shapes;
    for (size_t s : shortest) {
      std::vector<std::string> parts;
      for (size_t c = 0; c < n; ++c)
        if (int d = t.Digit(s, c); d > 0)
          parts.push_back(std::string(ShortKind(solver.carriers()[c].kind)) + " " + std::to_string(d));
      // Sorting makes the shape independent of which carrier of a kind does the work. With two
      // turns and a slide, 2,0,1 and 0,2,1 both give "slide 1 + turn 2".
      std::sort(parts.begin(), parts.end());
      std::string shape;
      for (const std::string& p : parts) shape += (shape.empty() ? "" : " + ") + p;
      shapes.insert(shape);
    }
    out.shapes.assign(shapes.begin(), shapes.end());
  }

  // The level's idea.
  if (level >= 0 && level < static_cast<int>(std::size(kLevels))) {
    const Idea idea = kLevels[level].idea;
    std::vector<int> ideaCarrier(n, 0);
    bool feature = false;  // the idea is a state of the beams, not a carrier
    for (size_t c = 0; c < n; ++c) {
      const CarrierInfo& info = solver.carriers()[c];
      switch (idea) {
        case Idea::Turn: ideaCarrier[c] = info.kind == Veltrane::ROTATE_CONTAINER; break;
        case Idea::Slide: ideaCarrier[c] = info.kind == Veltrane::MOVE_CONTAINER; break;
        case Idea::Table: ideaCarrier[c] = info.kind == Veltrane::ROTATE_TABLE_CONTAINER; break;
        case Idea::Shared: ideaCarrier[c] = couples[c]; break;
        case Idea::CarriedTarget: ideaCarrier[c] = Carries(info, Veltrane::FOCUS); break;
        case Idea::CarriedLauncher: ideaCarrier[c] = Carries(info, Veltrane::LASER_LAUNCHER); break;
        // Carrying a block is not enough; the carrier must also change two beams with one tap.
        case Idea::Switch: ideaCarrier[c] = Carries(info, Veltrane::BLOCK) && couples[c]; break;
        case Idea::TopBottom: ideaCarrier[c] = HasTopOrBottom(info); break;
        case Idea::Glass:
        case Idea::Climb: feature = true; break;
      }
    }
    const std::vector<uint8_t>& flag = idea == Idea::Glass ? t.glass : t.climb;
    bool shows = false;
    if (idea == Idea::Glass || idea == Idea::Climb)
      shows = std::any_of(flag.begin(), flag.end(), [](uint8_t v) { return v; });
    else
      shows = std::any_of(ideaCarrier.begin(), ideaCarrier.end(), [](int v) { return v; });
    // With two or more beams these ideas count as shown even if no carrier qualifies, so the check
    // below then demands such a carrier in every shortest solution.
    if (idea == Idea::Shared || idea == Idea::Switch) shows = shows || out.beams >= 2;
    (void)feature;
    if (!shows && stageIndex == 0)
      failures.push_back(std::string("the level's first stage does not show its idea (") + kLevels[level].text + ")");
    if (shows) {
      for (size_t s : shortest) {
        bool used = false;
        // Glass and climb are judged in the solution's final state alone; for other ideas a
        // qualifying carrier must be tapped at least once.
        if (idea == Idea::Glass || idea == Idea::Climb)
          used = flag[s] != 0;
        else
          for (size_t c = 0; c < n; ++c) used = used || (ideaCarrier[c] && t.Digit(s, c) > 0);
        if (!used) {
          failures.push_back(std::string("the shortest solution ") + StepsText(t, s) +
                             " does not use the level's idea (" + kLevels[level].text + ")");
          break;
        }
      }
    }
  }

  // The beam follower's expected taps, by value iteration from below.
  {
    // Per state, the follower's choices as (next state, taps); a state with
    // no better move offers every carrier's single tap.
    std::vector<uint32_t> offset(t.size + 1, 0), next;
    // cost[i] is the number of taps for choice next[i], and the choices of state s run from
    // offset[s] up to offset[s + 1]. Solved states have none, which keeps their expectation at 0.
    std::vector<uint8_t> cost;
    for (size_t s = 0; s < t.size; ++s) {
      offset[s] = static_cast<uint32_t>(next.size());
      if (t.Solved(s)) continue;
      t.Moves(s, moves);
      for (const auto& m : moves) {
        next.push_back(static_cast<uint32_t>(m.to));
        cost.push_back(static_cast<uint8_t>(m.taps));
      }
      if (moves.empty())
        for (size_t c = 0; c < n; ++c)
          if (t.period[c] > 1) {
            next.push_back(static_cast<uint32_t>(t.Step(s, c)));
            cost.push_back(1);
          }
    }
    // Closes the range of the last state, which is also read through offset[s + 1].
    offset[t.size] = static_cast<uint32_t>(next.size());
    std::vector<double> e(t.size, 0.0);
    const double work = std::max(1.0, static_cast<double>(next.size()));
    // Holds the work to about 60 million choices, within 50 to 200000 sweeps; 3000 choices get
    // 20000 sweeps.
    const int sweeps = static_cast<int>(std::clamp(6e7 / work, 50.0, 200000.0));
    for (int k = 0; k < sweeps; ++k) {
      double delta = 0.0;
      for (size_t s = 0; s < t.size; ++s) {
        const uint32_t b = offset[s], f = offset[s + 1];
        if (b == f) continue;
        // All choices are equally likely, so the expectation is the mean of taps plus what the
        // next state expects. One tap to a solved state and two taps to a state expecting 3 give
        // (1 + 5) / 2 = 3.
        double sum = 0.0;
        for (uint32_t i = b; i < f; ++i) sum += cost[i] + e[next[i]];
        const double v = sum / static_cast<double>(f - b);
        // Values start at 0 and only rise, so the plain difference measures the change. Writing in
        // place lets later states of the same sweep use the new value.
        delta = std::max(delta, v - e[s]);
        e[s] = v;
      }
      if (delta < 1e-7) break;
    }
    out.difficulty = e[0];
  }
}

int CurveBreak(const std::vector<double>& figures) {
  int dips = 0;
  for (size_t i = 1; i < figures.size(); ++i) {
    // Equal neighbours are no dip. In 3, 5, 4, 6, 5 the second drop is at index 4, which is
    // returned.
    if (figures[i] < figures[i - 1] && ++dips > 1) return static_cast<int>(i);
  }
  // A single dip can still leave the end too low: 3, 5, 2 breaks at index 2.
  if (figures.size() > 1 && figures.back() <= figures.front()) return static_cast<int>(figures.size()) - 1;
  return -1;
}

// In both pair checks the later stage takes the blame, so a stage does not fail there because of
// one that follows it.
void CheckTableDesign(std::vector<StageReport>& stages, std::vector<std::string>& tableFailures) {
  for (size_t b = 0; b < stages.size(); ++b) {
    StageReport& later = stages[b];
    if (!later.design.measured) continue;
    for (size_t a = 0; a < b; ++a) {
      const StageReport& earlier = stages[a];
      if (!earlier.design.measured) continue;
      if (ContainsLayout(later.design.atoms, earlier.design.atoms)) {
        later.failures.push_back("contains the layout of " + Place(earlier.level, earlier.stage) +
                                 " (turned, mirrored or shifted)");
        break;
      }
    }
    // Needs its own loop: the one above stops at its first hit and spans all levels, while shapes
    // are compared only within a level.
    for (size_t a = 0; a < b; ++a) {
      const StageReport& earlier = stages[a];
      if (earlier.level != later.level || !earlier.design.measured) continue;
      std::string shared;
      for (const std::string& s : later.design.shapes)
        if (std::find(earlier.design.shapes.begin(), earlier.design.shapes.end(), s) != earlier.design.shapes.end())
          shared = s;
      if (!shared.empty()) {
        later.failures.push_back("shares its solution shape (" + shared + ") with " +
                                 Place(earlier.level, earlier.stage));
        break;
      }
    }
  }
  // The curve, level by level.
  std::map<int, std::vector<size_t>> levels;
  // The map orders the levels by number, and each list keeps table order, which the curve depends
  // on.
  for (size_t i = 0; i < stages.size(); ++i) levels[stages[i].level].push_back(i);
  double lastMedian = -1.0;
  int lastLevel = -1;
  for (const auto& [level, members] : levels) {
    std::vector<double> figures;
    for (size_t i : members) figures.push_back(stages[i].design.difficulty);
    // The index counts within the level, so `members` turns it back into a place in `stages`.
    if (const int at = CurveBreak(figures); at >= 0) {
      StageReport& r = stages[members[static_cast<size_t>(at)]];
      r.failures.push_back("difficulty " + Figure(figures[static_cast<size_t>(at)]) +
                           " breaks the level's rising curve (it may dip once and must end above its start)");
    }
    const double median = Median(figures);
    // Compares with the previous level present in the map, even across a gap in the numbers. An
    // equal median fails too.
    if (lastLevel >= 0 && median <= lastMedian)
      tableFailures.push_back("level " + std::to_string(level + 1) + " median difficulty " + Figure(median) +
                              " does not rise above level " + std::to_string(lastLevel + 1) + "'s " +
                              Figure(lastMedian));
    lastMedian = median;
    lastLevel = level;
  }
}

}  // namespace solver
