#include "solver/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "game/gimmicks/focus.h"
#include "game/stage/stage_io.h"
#include "solver/stage_checks.h"
#include "solver/start_camera.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"
#include "solver/verify.h"

namespace solver {

namespace {

using Veltrane::StageData;

// ---------------------------------------------------------------- recipes

// The pieces of a board, one word each:
//   L launcher, F target, M mirror, m tilted mirror (sends a beam up or
//   down), B block, G glass; placed as they are, or carried:
//   R:x a rotate container carrying x, S:x a move container carrying x,
//   T:xy.. a turntable carrying x, y, .. on its sides (^x on its top, vx
//   on its bottom).
struct Recipe {
  const char* idea = "";
  const char* pieces = "";
  int minPar = 1;
  int maxPar = 3;
  // Cells (of two units) from the middle, and floors of the board.
  int radius = 2;
  int floors = 1;
};

// Ten recipes per level, in play order: the level's idea alone, then with
// what came before, then its twist.
const std::vector<std::vector<Recipe>>& Recipes() {
  static const std::vector<std::vector<Recipe>> recipes = {
      // 1: turning mirrors.
      {
          {"tap a mirror to turn it", "L F R:M", 1, 1},
          {"a mirror that needs two turns", "L F R:M B", 2, 2},
          {"two mirrors, and the first one turns away", "L F R:M R:M", 2, 3},
          {"a fixed mirror shows the way", "L F R:M R:M M", 3, 4},
          {"a block in the way", "L F R:M R:M B", 3, 4},
          {"three mirrors", "L F R:M R:M R:M", 3, 4},
          {"three mirrors round a fixed one", "L F R:M R:M R:M M", 4, 5},
          {"two mirrors, a fixed one and a block", "L F R:M R:M M B", 3, 5},
          {"four mirrors", "L F R:M R:M R:M R:M", 4, 5},
          {"twist: three mirrors, the near one last", "L F R:M R:M R:M B", 4, 5},
      },
      // 2: sliders.
      {
          {"slide a mirror into the beam", "L F S:M", 1, 1},
          {"slide a block out of the way", "L F S:B M S:M", 2, 2},
          {"slide, then turn", "L F S:M R:M", 2, 4},
          {"clear the way, then turn", "L F R:M S:B M", 2, 4},
          {"a slider between two mirrors", "L F S:M R:M R:M", 4, 5},
          {"slide a block into the stray beam", "L F S:B R:M R:M M", 4, 5},
          {"two sliders and a mirror", "L F S:M S:M R:M", 3, 5},
          {"sliders round a fixed mirror", "L F S:M S:B R:M M B", 4, 6},
          {"a slider among three mirrors", "L F S:M R:M R:M R:M", 5, 6},
          {"twist: the slider takes the mirror away", "L F S:M S:B R:M R:M", 5, 7},
      },
      // 3: turntables carrying several pieces.
      {
          {"a turntable carries a mirror and a block", "L F T:MB", 1, 3},
          {"two mirrors on one table", "L F T:MM", 1, 3},
          {"the table and a turning mirror", "L F T:MB R:M", 3, 5},
          {"three pieces on the table", "L F T:MMB R:M", 3, 5},
          {"a table and a slider", "L F T:MB S:B R:M", 4, 6},
          {"a table, two mirrors and a block", "L F T:MMB R:M R:M B", 5, 7},
          {"two tables", "L F T:MB T:MB", 4, 6, 3},
          {"four pieces on the table", "L F T:MMBB R:M R:M", 5, 7},
          {"a table between two mirrors", "L F T:MB R:M R:M", 5, 7},
          {"twist: the block the table brings", "L F T:MBB R:M S:M R:M", 6, 8},
      },
      // 4: two beams sharing one carrier.
      {
          {"one mirror in both beams' way", "L L F F R:M R:M", 2, 3},
          {"one slider for two beams", "L L F F S:M R:M M", 2, 4},
          {"a shared mirror and one of each", "L L F F R:M R:M R:M", 3, 5},
          {"two beams, one table", "L L F F T:MB R:M", 3, 5},
          {"a block for one, a mirror for the other", "L L F F S:B R:M R:M", 5, 6},
          {"two beams, three mirrors", "L L F F R:M R:M R:M", 5, 7},
          {"crossing beams", "L L F F R:M R:M R:M M", 5, 7},
          {"two beams round a table", "L L F F T:MM R:M R:M", 5, 7},
          {"a slider for both", "L L F F S:M R:M R:M B", 5, 7},
          {"twist: each beam lights the other's target", "L L F F T:MB R:M R:M", 6, 8},
      },
      // 5: glass that beams pass through.
      {
          {"beams pass through glass", "L F G R:M R:M", 2, 4},
          {"a slider behind the glass", "L F G R:M S:M", 2, 4},
          {"two beams through glass", "L L F F G R:M R:M R:M", 3, 5},
          {"glass on the table", "L F T:MG R:M M", 3, 5},
          {"glass, mirrors and a block", "L F G G R:M R:M S:B", 5, 6},
          {"glass and two beams on a table", "L L F F G T:MB R:M R:M", 6, 8},
          {"a hall of glass", "L F G G R:M R:M R:M M", 6, 8},
          {"two beams, glass between", "L L F F G R:M R:M S:M", 5, 6},
          {"glass and a block for two beams", "L L F F G S:B R:M R:M", 5, 6},
          {"twist: the beam must pass the glass twice", "L F G G T:MM R:M R:M", 7, 8},
      },
      // 6: beams that climb and fall.
      {
          {"a beam that climbs", "L F m R:m", 1, 3, 2, 2},
          {"turn the tilted mirror", "L F R:m R:m", 2, 4, 2, 2},
          {"climb, then turn", "L F m R:m R:M", 3, 5, 2, 2},
          {"a slider upstairs", "L F m R:m S:M R:M", 4, 6, 2, 2},
          {"two floors, two beams", "L L F F m R:m R:M R:M", 5, 7, 2, 2},
          {"a table on a floor", "L F m R:m T:MB R:M", 5, 7, 2, 2},
          {"up and down again", "L F R:m R:m R:M M", 5, 7, 2, 2},
          {"glass between floors", "L F G m R:m R:M R:M", 6, 8, 2, 2},
          {"two beams share the stairs", "L L F F R:m R:m R:M", 6, 8, 2, 2},
          {"twist: the climb is the long way round", "L L L F F F m R:m R:M R:M R:M", 7, 9, 2, 2},
      },
      // 7: targets that ride carriers.
      {
          {"slide the target into the light", "L S:F R:M", 2, 3},
          {"a target on a table", "L T:FB R:M", 2, 4},
          {"slide the target, turn the mirror", "L S:F R:M R:M", 4, 6},
          {"a target and a mirror on one table", "L T:FM R:M R:M", 4, 6},
          {"a target behind a block", "L S:F S:B R:M R:M", 5, 7},
          {"two beams, one target rides", "L L F S:F R:M R:M", 5, 7},
          {"a target that climbs", "L S:F m R:m R:M R:M", 6, 8, 2, 2},
          {"a target on the table, two beams", "L L F T:FB R:M R:M", 6, 8},
          {"two carried targets", "L L S:F T:FB R:M R:M", 7, 8},
          {"twist: the target must meet the beam halfway", "L L T:FM S:F R:M R:M", 7, 9},
      },
      // 8: launchers that ride carriers. Past its opening pair every
      // stage asks for more taps than level 7's and one more carrier to
      // choose among, so a turned launcher sweeps its beam across mirrors
      // that look right from more than one aim.
      {
          {"turn the launcher", "R:L F M R:M", 2, 4},
          {"slide the launcher", "S:L F R:M R:M", 3, 5},
          {"a launcher on a table", "T:LB F R:M R:M M", 4, 6},
          {"aim, then turn", "R:L F R:M R:M R:M", 5, 7},
          {"a launcher and a target together", "T:LF L F R:M R:M R:M", 7, 9},
          {"aim at a moving target", "R:L S:F R:M R:M R:M", 7, 9},
          {"two launchers, one turns", "R:L L F F R:M R:M R:M", 7, 9},
          {"a launcher upstairs", "R:L F m R:m R:M R:M", 8, 10, 2, 2},
          {"launcher and block on a table", "T:LB L F F R:M R:M R:M", 7, 9},
          {"twist: the launcher lights its own table", "T:LMF L F R:M R:M S:B", 8, 10},
      },
      // 9: blocks that free one beam and stop another. Three beams share
      // the later boards, so a block moved for one beam lands in another's
      // way; past the opening pair the taps climb above level 8's.
      {
          {"one block, two beams", "L L F F S:B R:M M", 2, 4},
          {"a block on a table", "L L F F T:BM R:M", 3, 5},
          {"three beams, one switch", "L L L F F F S:B R:M R:M R:M", 6, 8},
          {"a block between two beams", "L L F F S:B R:M R:M R:M M", 6, 8},
          {"two blocks to switch", "L L F F S:B S:B R:M R:M R:M", 7, 9},
          {"three beams, one table", "L L L F F F T:MB R:M R:M R:M", 8, 10},
          {"a switch and glass", "L L F F G S:B R:M R:M R:M", 8, 10},
          {"three beams, a switch and a table", "L L L F F F S:B T:MB R:M R:M", 8, 10},
          {"a switch before a turning launcher", "R:L L L F F F S:B R:M R:M M", 8, 10},
          {"twist: every beam needs the same block", "L L L F F F S:B T:MB R:M R:M R:M", 9, 11},
      },
      // 10: the turntable's top and bottom: three beams on two floors,
      // where one turn of a table swings a piece on its axis as well as
      // those on its sides.
      {
          {"a mirror on the table's top", "L L L F F F T:^MB R:M R:M R:M", 9, 12, 2, 2},
          {"top and side together", "L L L F F F T:^MM R:M R:M R:M", 9, 12, 2, 2},
          {"the bottom carries the block", "L L L F F F T:vBM R:M R:M R:M", 9, 12, 2, 2},
          {"three beams round a top, four mirrors", "L L L F F F T:^MB R:M R:M R:M R:M", 9, 12, 2, 2},
          {"a top and a slider", "L L L F F F T:^MB S:B R:M R:M R:M", 9, 12, 2, 2},
          {"top and bottom", "L L L F F F T:^MvMB R:M R:M R:M", 9, 12, 2, 3},
          {"top and glass", "L L L F F F G T:^MB R:M R:M R:M R:M", 9, 12, 2, 2},
          {"a launcher on the top", "T:^LB L L F F F R:M R:M R:M R:M", 10, 12, 2, 2},
          {"two tables, one with a top", "L L L F F F T:^MB T:MB R:M R:M R:M", 9, 12, 3, 2},
          {"twist: one turn of the table moves every beam", "L L L F F F T:^MvMB R:M R:M S:B R:M", 9, 12, 2, 3},
      },
  };
  return recipes;
}

// ---------------------------------------------------------------- boards

using Cell = glm::ivec3;
struct CellLess {
  bool operator()(const Cell& a, const Cell& b) const {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }
};
using CellSet = std::set<Cell, CellLess>;

constexpr float kCellSize = 2.f;
const Cell kFloorDirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

class Rng {
 public:
  explicit Rng(uint32_t seed) : m_gen(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen) < p; }
  template <class T>
  void Shuffle(std::vector<T>& v) {
    std::shuffle(v.begin(), v.end(), m_gen);
  }

 private:
  std::mt19937 m_gen;
};

enum class Ride { None, Rotate, Move, Table };

struct Piece {
  char what = 'B';  // L F M m B G
  Cell cell{0};
  engine::Vector3 euler{0.f};
  int laser = 0;
  Ride ride = Ride::None;
  Cell end{0};     // move container: the other end of the track
  int table = -1;  // turntable it rides on
  Veltrane::PlacementRotateTableContainer::POSITION_DIR side = Veltrane::PlacementRotateTableContainer::_NONE;
};

struct Board {
  std::vector<Piece> pieces;
  std::vector<Cell> tables;
  // Cells a piece takes in any pose, or kept clear round a turntable.
  CellSet taken;
  // Targets still to place where the beams end (the fixed `F`s).
  int beamTargets = 0;
};

engine::Vector3 ToVec(const Cell& c) { return engine::Vector3(c) * kCellSize; }

class BoardMaker {
 public:
  BoardMaker(const Recipe& recipe, Rng& rng) : m_r(recipe), m_rng(rng) {}

  bool Make(Board& out) {
    std::istringstream in(m_r.pieces);
    // Fixed launchers go down last, in line with a carried piece: a beam
    // that meets no carrier lights its target whatever the player taps.
    std::vector<std::string> words, launchers;
    for (std::string w; in >> w;) (w == "L" ? launchers : words).push_back(w);
    words.insert(words.end(), launchers.begin(), launchers.end());
    for (const std::string& w : words) {
      if (w == "L") m_nearCarried = true;
      bool ok = false;
      if (w == "F") {
        ++m_b.beamTargets;
        ok = true;
      } else if (w.size() == 1) {
        ok = Fixed(w[0]);
      }
      else if (w.rfind("R:", 0) == 0 && w.size() == 3)
        ok = Turner(w[2]);
      else if (w.rfind("S:", 0) == 0 && w.size() == 3)
        ok = Slider(w[2]);
      else if (w.rfind("T:", 0) == 0)
        ok = Table(w.substr(2));
      if (!ok) return false;
    }
    AimLaunchers();
    Recentre();
    out = std::move(m_b);
    for (const Cell& c : m_taken) out.taken.insert(c - m_shift);
    return true;
  }

 private:
  bool Inside(const Cell& c) const {
    return std::abs(c.x) <= m_r.radius && std::abs(c.z) <= m_r.radius && c.y >= 0 && c.y < m_r.floors;
  }
  bool Free(const Cell& c) const { return Inside(c) && !m_taken.count(c); }

  // Mostly in line with a piece already down, so that beams meet it.
  bool Pick(Cell& out) {
    for (int tries = 0; tries < 40; ++tries) {
      Cell c;
      const std::vector<Cell>& from = m_nearCarried && !m_carried.empty() ? m_carried : m_anchors;
      if (!from.empty() && m_rng.Chance(0.8)) {
        const Cell a = from[static_cast<size_t>(m_rng.Int(0, static_cast<int>(from.size()) - 1))];
        const Cell d = kFloorDirs[m_rng.Int(0, 3)];
        c = a + d * m_rng.Int(1, 2 * m_r.radius);
      } else {
        c = {m_rng.Int(-m_r.radius, m_r.radius), m_rng.Int(0, m_r.floors - 1), m_rng.Int(-m_r.radius, m_r.radius)};
      }
      if (Free(c)) {
        out = c;
        return true;
      }
    }
    return false;
  }

  void Take(const Cell& c, bool anchor = true) {
    m_taken.insert(c);
    if (anchor) m_anchors.push_back(c);
  }
  void TakeCarried(const Cell& c) {
    Take(c);
    m_carried.push_back(c);
  }

  engine::Vector3 Facing(char what) {
    switch (what) {
      case 'L': return {0.f, 90.f * static_cast<float>(m_rng.Int(0, 3)), 0.f};
      case 'M': return {0.f, 45.f + 90.f * static_cast<float>(m_rng.Int(0, 3)), 0.f};
      case 'm': return {m_rng.Chance(0.5) ? 45.f : 315.f, 90.f * static_cast<float>(m_rng.Int(0, 3)), 0.f};
      default: return {0.f, 0.f, 0.f};
    }
  }

  Piece Make(char what, const Cell& cell) {
    Piece p;
    p.what = what;
    p.cell = cell;
    p.euler = Facing(what);
    if (what == 'L') p.laser = m_launchers++;
    return p;
  }

  bool Fixed(char what) {
    Cell c;
    if (!Pick(c)) return false;
    Take(c);
    m_b.pieces.push_back(Make(what, c));
    return true;
  }

  bool Turner(char what) {
    Cell c;
    if (!Pick(c)) return false;
    TakeCarried(c);
    Piece p = Make(what, c);
    p.ride = Ride::Rotate;
    m_b.pieces.push_back(p);
    return true;
  }

  bool Slider(char what) {
    for (int tries = 0; tries < 20; ++tries) {
      Cell a;
      if (!Pick(a)) return false;
      std::vector<Cell> dirs(std::begin(kFloorDirs), std::end(kFloorDirs));
      if (m_r.floors > 1) {
        dirs.push_back({0, 1, 0});
        dirs.push_back({0, -1, 0});
      }
      const Cell d = dirs[static_cast<size_t>(m_rng.Int(0, static_cast<int>(dirs.size()) - 1))];
      const int k = d.y != 0 ? 1 : m_rng.Int(1, 2);
      const Cell b = a + d * k;
      if (!Free(b) || (k == 2 && !Free(a + d))) continue;
      TakeCarried(a);
      TakeCarried(b);
      if (k == 2) Take(a + d, false);
      Piece p = Make(what, a);
      p.ride = Ride::Move;
      p.end = b;
      m_b.pieces.push_back(p);
      return true;
    }
    return false;
  }

  bool Table(const std::string& children) {
    using D = Veltrane::PlacementRotateTableContainer;
    for (int tries = 0; tries < 20; ++tries) {
      Cell centre;
      if (!Pick(centre)) return false;
      bool ok = true;
      for (int dx = -1; dx <= 1 && ok; ++dx)
        for (int dz = -1; dz <= 1 && ok; ++dz) ok = Free(centre + Cell(dx, 0, dz));
      std::vector<std::pair<D::POSITION_DIR, Cell>> sides = {
          {D::FRONT, {0, 0, 1}}, {D::BACK, {0, 0, -1}}, {D::LEFT, {-1, 0, 0}}, {D::RIGHT, {1, 0, 0}}};
      m_rng.Shuffle(sides);
      std::vector<Piece> kids;
      size_t nextSide = 0;
      for (size_t i = 0; i < children.size() && ok; ++i) {
        char what = children[i];
        D::POSITION_DIR side = D::_NONE;
        Cell offset{0};
        if (what == '^' || what == 'v') {
          side = what == '^' ? D::TOP : D::BOTTOM;
          offset = {0, what == '^' ? 1 : -1, 0};
          if (++i >= children.size()) return false;
          what = children[i];
          if (!Free(centre + offset)) ok = false;
        } else {
          if (nextSide >= sides.size()) return false;
          side = sides[nextSide].first;
          offset = sides[nextSide].second;
          ++nextSide;
        }
        Piece p = Make(what, centre + offset);
        p.ride = Ride::Table;
        p.table = static_cast<int>(m_b.tables.size());
        p.side = side;
        kids.push_back(p);
      }
      if (!ok) continue;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) Take(centre + Cell(dx, 0, dz), dx == 0 || dz == 0);
      for (const Piece& k : kids)
        if (k.cell.y != centre.y) Take(k.cell);
      for (const Piece& k : kids) m_carried.push_back(k.cell);
      m_b.tables.push_back(centre);
      for (const Piece& k : kids) m_b.pieces.push_back(k);
      return true;
    }
    return false;
  }

  // Fixed launchers look along a row that holds another piece.
  void AimLaunchers() {
    for (Piece& p : m_b.pieces) {
      if (p.what != 'L' || p.ride != Ride::None) continue;
      // Rows whose first piece is a cell or more away come first: the
      // beam then has room for a target on its way.
      // Rows that meet a carried piece first come before all: a beam that
      // meets none would light its target whatever the player taps.
      std::vector<int> ways, roomy, carried;
      for (int k = 0; k < 4; ++k) {
        const Cell d = TurnToYaw(k);
        for (int step = 1; step <= 2 * m_r.radius + 1; ++step)
          if (m_taken.count(p.cell + d * step) && !IsLauncher(p.cell + d * step)) {
            ways.push_back(k);
            if (step > 1) roomy.push_back(k);
            if (IsCarried(p.cell + d * step)) carried.push_back(k);
            break;
          }
      }
      if (!roomy.empty()) ways = roomy;
      if (!carried.empty() && m_rng.Chance(0.8)) ways = carried;
      if (!ways.empty()) p.euler = {0.f, 90.f * static_cast<float>(ways[static_cast<size_t>(m_rng.Int(0, static_cast<int>(ways.size()) - 1))]), 0.f};
    }
  }
  bool IsCarried(const Cell& c) const {
    for (const Piece& q : m_b.pieces)
      if (q.ride != Ride::None && (q.cell == c || (q.ride == Ride::Move && q.end == c))) return true;
    for (const Cell& t : m_b.tables)
      if (std::abs(t.x - c.x) <= 1 && std::abs(t.z - c.z) <= 1 && t.y == c.y) return true;
    return false;
  }
  bool IsLauncher(const Cell& c) const {
    for (const Piece& q : m_b.pieces)
      if (q.what == 'L' && q.cell == c) return true;
    return false;
  }
  // The floor direction of a yaw of k quarter turns: 0 is +z, 1 is +x.
  static Cell TurnToYaw(int k) {
    static const Cell dirs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    return dirs[k & 3];
  }

  // Shifts everything by whole cells so that the board's middle sits at
  // the origin, where the camera looks.
  void Recentre() {
    if (m_taken.empty()) return;
    Cell lo(1000), hi(-1000);
    for (const Cell& c : m_taken) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
    const Cell shift = (lo + hi) / 2;
    m_shift = shift;
    for (Piece& p : m_b.pieces) {
      p.cell -= shift;
      p.end -= shift;
    }
    for (Cell& t : m_b.tables) t -= shift;
  }

  const Recipe& m_r;
  Rng& m_rng;
  Board m_b;
  CellSet m_taken;
  std::vector<Cell> m_anchors;
  // Cells of carried pieces, and whether new pieces go in line with them.
  std::vector<Cell> m_carried;
  bool m_nearCarried = false;
  Cell m_shift{0};
  int m_launchers = 0;
};

// ---------------------------------------------------------------- targets

// Every state of a board without its fixed targets, traced once with the
// launchers' own trace. Fixed targets are then tried on it many times over:
// a target only ends the beam that meets it, so where each beam stops and
// which targets it lights in every state follow from the traced segments,
// without building the board again. Only target sets that pass the cheap
// rules below are built for real and go through the verifier.
struct BeamTable {
  struct Seg {
    engine::Vector3 origin{0.f};
    engine::Vector3 dir{0.f};
    float length = 0.f;
    // The carried target the segment ends on, or -1.
    int target = -1;
    bool reflected = false;
  };
  std::vector<int> period;
  std::vector<size_t> stride;
  size_t size = 1;
  size_t launchers = 0;
  int carriedTargets = 0;
  // Per state and launcher, its segments: segs[first[i]] .. segs[first[i + 1]].
  std::vector<uint32_t> first;
  std::vector<Seg> segs;

  int Digit(size_t s, size_t c) const { return static_cast<int>((s / stride[c]) % static_cast<size_t>(period[c])); }
  int Taps(size_t s) const {
    int t = 0;
    for (size_t c = 0; c < period.size(); ++c) t += Digit(s, c);
    return t;
  }
};

// Boards with more states than this are not compact; the cheap rules turn
// them down rather than trace them.
constexpr size_t kMaxBeamTableStates = size_t{1} << 16;

bool BuildBeamTable(StageSolver& solver, BeamTable& t) {
  const auto& carriers = solver.carriers();
  t.period.clear();
  t.stride.assign(carriers.size(), 1);
  for (const CarrierInfo& c : carriers) t.period.push_back(c.period);
  size_t size = 1;
  for (size_t i = carriers.size(); i-- > 0;) {
    t.stride[i] = size;
    size *= static_cast<size_t>(carriers[i].period);
    if (size > kMaxBeamTableStates) return false;
  }
  t.size = size;
  t.launchers = solver.launchers().size();
  const auto& targets = solver.targets();
  t.carriedTargets = static_cast<int>(targets.size());
  t.first.assign(1, 0);
  t.segs.clear();
  const std::vector<int> start = solver.state();
  std::vector<int> steps(carriers.size(), 0);
  std::vector<std::vector<Veltrane::LaserLauncher::SteadySegment>> beams;
  for (size_t s = 0; s < t.size; ++s) {
    for (size_t c = 0; c < carriers.size(); ++c) steps[c] = t.Digit(s, c);
    solver.SetState(steps);
    solver.TraceBeams(beams);
    for (size_t l = 0; l < t.launchers; ++l) {
      if (l < beams.size()) {
        for (const auto& seg : beams[l]) {
          BeamTable::Seg out;
          out.origin = seg.origin;
          const engine::Vector3 d = seg.end - seg.origin;
          out.length = glm::length(d);
          out.dir = out.length > 1e-4f ? d / out.length : engine::Vector3(0.f);
          out.reflected = seg.reflected;
          for (size_t i = 0; i < targets.size(); ++i)
            if (seg.hitObject == static_cast<Veltrane::ObjectBase*>(targets[i])) out.target = static_cast<int>(i);
          t.segs.push_back(out);
        }
      }
      t.first.push_back(static_cast<uint32_t>(t.segs.size()));
    }
  }
  solver.SetState(start);
  return true;
}

// Which targets the beams light in state `s` with fixed targets at
// `placed` (carried targets first, then the placed ones, a bit each).
uint32_t LitIn(const BeamTable& t, size_t s, const std::vector<engine::Vector3>& placed) {
  uint32_t lit = 0;
  for (size_t l = 0; l < t.launchers; ++l) {
    const size_t i = s * t.launchers + l;
    for (uint32_t k = t.first[i]; k < t.first[i + 1]; ++k) {
      const BeamTable::Seg& seg = t.segs[k];
      float nearest = seg.length;
      int hit = -1;
      for (size_t p = 0; p < placed.size(); ++p) {
        const engine::Vector3 to = placed[p] - seg.origin;
        const float along = glm::dot(to, seg.dir);
        if (along < 0.3f || along >= nearest) continue;
        if (glm::length(to - seg.dir * along) > 0.5f) continue;
        nearest = along;
        hit = t.carriedTargets + static_cast<int>(p);
      }
      if (hit < 0) hit = seg.target;
      if (hit >= 0) {
        if (hit < 32) lit |= 1u << hit;
        break;
      }
      if (!seg.reflected) break;
    }
  }
  return lit;
}

// The rules that need only which targets are lit where: the verifier
// checks all of them again on the built stage. Empty when the set passes,
// otherwise the rule it breaks.
std::string QuickRules(const BeamTable& t, const std::vector<engine::Vector3>& placed, const Recipe& recipe) {
  const size_t count = static_cast<size_t>(t.carriedTargets) + placed.size();
  if (count == 0 || count > 31) return "build";
  const uint32_t all = (1u << count) - 1u;
  int par = -1;
  std::vector<size_t> shortest;
  uint32_t everOff = 0;
  for (size_t s = 0; s < t.size; ++s) {
    const uint32_t lit = LitIn(t, s, placed);
    everOff |= ~lit & all;
    if (lit != all) continue;
    const int taps = t.Taps(s);
    if (par < 0 || taps < par) {
      par = taps;
      shortest.clear();
    }
    if (taps == par) shortest.push_back(s);
  }
  if (par == 0) return "solved as placed";
  if (par < 0) return "not solvable";
  if (par < recipe.minPar || par > recipe.maxPar) return "par out of range";
  for (size_t s : shortest)
    for (size_t c = 0; c < t.period.size(); ++c)
      if (t.Digit(s, c) == 0) return "every carrier needed";
  if (everOff != all) return "every target changeable";
  return {};
}

// Cells for the board's fixed targets where its beams end once every
// carrier has taken a few steps (at least one each), and which no beam
// reaches as placed: the stage is then solvable by construction, and the
// rules that follow see mostly fair candidates.
// The steps add up to a length inside the recipe's range where they can:
// the planned solution is then one the recipe asks for.
bool ChooseTargetCells(const BeamTable& t, const Board& board, const Recipe& recipe, Rng& rng,
                       std::vector<Cell>& chosen) {
  std::vector<int> steps(t.period.size(), 0);
  int least = 0, room = 0;
  for (int p : t.period) {
    least += p > 1 ? 1 : 0;
    room += p > 1 ? p - 2 : 0;
  }
  // A few tries at the carriers' steps: some leave every beam stopped short.
  for (int tries = 0; tries < 12; ++tries) {
    const int lo = std::max(recipe.minPar, least), hi = std::min(recipe.maxPar, least + room);
    int extra = lo <= hi ? rng.Int(lo, hi) - least : rng.Int(0, room);
    for (size_t c = 0; c < t.period.size(); ++c) steps[c] = t.period[c] > 1 ? 1 : 0;
    while (extra > 0) {
      const size_t c = static_cast<size_t>(rng.Int(0, static_cast<int>(steps.size()) - 1));
      if (steps[c] + 1 < t.period[c]) {
        ++steps[c];
        --extra;
      }
    }
    size_t s = 0;
    for (size_t c = 0; c < t.period.size(); ++c) s += static_cast<size_t>(steps[c]) * t.stride[c];
    std::vector<size_t> order(t.launchers);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    rng.Shuffle(order);
    CellSet taken = board.taken;
    chosen.clear();
    for (size_t l : order) {
      if (static_cast<int>(chosen.size()) == board.beamTargets) break;
      const size_t i = s * t.launchers + l;
      // The free cells along the beam that no beam reaches as placed.
      std::vector<Cell> cells;
      for (uint32_t k = t.first[i]; k < t.first[i + 1]; ++k) {
        const BeamTable::Seg& seg = t.segs[k];
        if (seg.length < 1.f) continue;
        // Grid beams run along an axis through cell centres: walk the cells
        // whose centre lies on the segment, clear of both its ends.
        const Cell step(static_cast<int>(std::lround(seg.dir.x)), static_cast<int>(std::lround(seg.dir.y)),
                        static_cast<int>(std::lround(seg.dir.z)));
        if (std::abs(step.x) + std::abs(step.y) + std::abs(step.z) != 1) continue;
        const engine::Vector3 o = seg.origin / kCellSize;
        Cell c(static_cast<int>(std::lround(o.x)), static_cast<int>(std::lround(o.y)), static_cast<int>(std::lround(o.z)));
        for (int n = 0; n < 12; ++n, c += step) {
          const float along = glm::dot(ToVec(c) - seg.origin, seg.dir);
          if (along < 0.5f) continue;
          if (along > seg.length - 0.5f) break;
          if (glm::length(ToVec(c) - (seg.origin + seg.dir * along)) > 0.2f) break;
          if (std::abs(c.x) > 3 || std::abs(c.z) > 3 || std::abs(c.y) > 2) break;
          if (!taken.count(c)) cells.push_back(c);
        }
      }
      // The fewest taps that light each: a target the beams reach only
      // late is where the catch is. The latest within the recipe's par is
      // kept (one of them at random).
      int bestTaps = 0;
      std::vector<Cell> best;
      for (const Cell& c : cells) {
        const std::vector<engine::Vector3> one = {ToVec(c)};
        const uint32_t bit = 1u << t.carriedTargets;
        int fewest = -1;
        for (size_t st = 0; st < t.size; ++st) {
          const int taps = t.Taps(st);
          if ((fewest >= 0 && taps >= fewest) || !(LitIn(t, st, one) & bit)) continue;
          fewest = taps;
        }
        if (fewest <= 0 || fewest > recipe.maxPar || fewest < bestTaps) continue;
        if (fewest > bestTaps) best.clear();
        bestTaps = fewest;
        best.push_back(c);
      }
      if (best.empty()) continue;
      const Cell c = best[static_cast<size_t>(rng.Int(0, static_cast<int>(best.size()) - 1))];
      taken.insert(c);
      chosen.push_back(c);
    }
    if (static_cast<int>(chosen.size()) == board.beamTargets) return true;
  }
  return false;
}

std::shared_ptr<StageData> WithTargets(const StageData& board, const std::vector<Cell>& cells) {
  auto stage = std::make_shared<StageData>(board);
  for (const Cell& c : cells) {
    auto rec = std::make_shared<Veltrane::PlacementFocus>();
    rec->position = ToVec(c);
    stage->focuses.push_back(rec);
  }
  return stage;
}

// ---------------------------------------------------------------- stage data

Veltrane::OBJECT_KIND KindOf(char what) {
  switch (what) {
    case 'L': return Veltrane::LASER_LAUNCHER;
    case 'M':
    case 'm': return Veltrane::REFLECTOR;
    case 'F': return Veltrane::FOCUS;
    case 'G': return Veltrane::THROUGH_BLOCK;
    default: return Veltrane::BLOCK;
  }
}

std::shared_ptr<Veltrane::ObjectParam> ChildParam(const Piece& p) {
  auto param = std::make_shared<Veltrane::ObjectParam>();
  param->vector1 = p.euler;
  if (p.what == 'L') param->int1 = p.laser;
  return param;
}

// The key every candidate plays under until it is kept.
constexpr const char* kCandidateKey = "generatedcandid";

std::string NewSaveKey(Rng& rng) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string key;
  for (int i = 0; i < 15; ++i) key += kChars[rng.Int(0, 35)];
  return key;
}

std::shared_ptr<StageData> ToStage(const Board& board) {
  auto stage = std::make_shared<StageData>();
  std::vector<std::shared_ptr<Veltrane::PlacementRotateTableContainer>> tables;
  for (const Cell& t : board.tables) {
    auto rec = std::make_shared<Veltrane::PlacementRotateTableContainer>();
    rec->position = ToVec(t);
    tables.push_back(rec);
  }
  for (const Piece& p : board.pieces) {
    const Veltrane::OBJECT_KIND kind = KindOf(p.what);
    switch (p.ride) {
      case Ride::None: {
        auto place = [&](auto rec) {
          rec->position = ToVec(p.cell);
          rec->rotation = p.euler;
          return rec;
        };
        switch (kind) {
          case Veltrane::LASER_LAUNCHER: {
            auto rec = place(std::make_shared<Veltrane::PlacementLaserLauncher>());
            rec->laserType = static_cast<Veltrane::LaserTypes::LASER_TYPE>(p.laser);
            stage->laserLaunchers.push_back(rec);
            break;
          }
          case Veltrane::REFLECTOR: stage->reflectors.push_back(place(std::make_shared<Veltrane::PlacementReflector>())); break;
          case Veltrane::FOCUS: stage->focuses.push_back(place(std::make_shared<Veltrane::PlacementFocus>())); break;
          case Veltrane::THROUGH_BLOCK:
            stage->throughBlocks.push_back(place(std::make_shared<Veltrane::PlacementThroughBlock>()));
            break;
          default: stage->blocks.push_back(place(std::make_shared<Veltrane::PlacementBlock>())); break;
        }
        break;
      }
      case Ride::Rotate: {
        auto rec = std::make_shared<Veltrane::PlacementRotateContainer>();
        rec->position = ToVec(p.cell);
        rec->childObjectKind = kind;
        rec->childParam = ChildParam(p);
        stage->rotateContainers.push_back(rec);
        break;
      }
      case Ride::Move: {
        auto rec = std::make_shared<Veltrane::PlacementMoveContainer>();
        rec->position = ToVec(p.cell);
        rec->startPoint = ToVec(p.cell);
        rec->endPoint = ToVec(p.end);
        rec->childObjectKind = kind;
        rec->childParam = ChildParam(p);
        stage->moveContainers.push_back(rec);
        break;
      }
      case Ride::Table: {
        auto child = std::make_shared<Veltrane::PlacementRotateTableContainer::ChildObjectParam>();
        child->childObjectKind = kind;
        child->positionDir = p.side;
        child->childParam = ChildParam(p);
        tables[static_cast<size_t>(p.table)]->childObjectParams.push_back(child);
        break;
      }
    }
  }
  for (auto& t : tables) stage->rotateTableContainers.push_back(t);
  return stage;
}

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  return std::round(r * 1000.f) / 1000.f;
}

// The camera: the nearest distance class that shows everything from one of
// a few angles, and from which every tap of the solution can be made;
// boards with floors are seen from lower down.
bool FitCamera(StageWorld& world, StageSolver& solver, const Recipe& recipe, const std::vector<int>& taps, Rng& rng) {
  const auto& stage = world.stage();
  const float yawBase = 90.f * static_cast<float>(rng.Int(0, 3));
  const float yaws[3] = {yawBase + 30.f + 5.f * static_cast<float>(rng.Int(0, 2)), yawBase + 60.f, yawBase + 20.f};
  const float pitches[3] = {recipe.floors > 1 ? 30.f : 45.f, 40.f, 55.f};
  for (int type = Veltrane::PlayerCameraTypes::NEAR; type <= Veltrane::PlayerCameraTypes::VERY_FAR; ++type) {
    for (float pitch : pitches) {
      for (float yaw : yaws) {
        stage->cameraType = static_cast<Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE>(type);
        stage->rotate = {pitch, Wrap360(yaw), 0.f};
        // From the first that shows everything, the starting-view checks
        // (framing, tap areas, spacing) take over the search.
        if (CheckInView(world, solver).empty() && CheckTappable(world, solver, taps).empty())
          return FitStartCamera(world, solver, taps).empty();
      }
    }
  }
  return false;
}

uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h;
}

const Recipe* RecipeAt(int level, int slot) {
  const auto& all = Recipes();
  if (level < 1 || level > static_cast<int>(all.size()) || slot < 0 || slot >= kRecipesPerLevel) return nullptr;
  return &all[static_cast<size_t>(level - 1)][static_cast<size_t>(slot)];
}

bool SharesShape(const StageReport& r, const TableContext* context) {
  if (!context) return false;
  for (const std::string& s : r.design.shapes)
    if (context->levelShapes.count(s)) return true;
  return false;
}

bool HoldsEarlier(const StageReport& r, const TableContext* context) {
  if (!context) return false;
  for (const auto& earlier : context->earlierLayouts)
    if (ContainsLayout(r.design.atoms, earlier)) return true;
  return false;
}

// The largest beam-follower figure a generated stage may have.
constexpr double kMaxDifficulty = 60.0;

struct Verdict {
  std::shared_ptr<StageData> stage;
  std::string rule;
};

// The built candidate through the design rules, the table's context, the
// starting camera and then the whole verifier, cheapest first.
Verdict CheckCandidate(StageWorld& world, const std::shared_ptr<StageData>& stage, const Recipe& recipe, int level,
                       int slot, Rng& rng, StageReport* report, const TableContext* context) {
  if (!world.Load(stage, level - 1, slot) || !world.problems().empty()) return {nullptr, "build"};
  StageSolver solver(world);
  if (!solver.error().empty()) return {nullptr, "build"};
  const Solution s = solver.Solve(200'000);
  if (s.solvedInitially) return {nullptr, "solved as placed"};
  if (!s.solvable) return {nullptr, "not solvable"};
  if (s.length < recipe.minPar || s.length > recipe.maxPar) return {nullptr, "par out of range"};
  StageReport quick;
  quick.solution = s;
  MeasureDesign(world, solver, *stage, level - 1, slot, quick.design, quick.failures);
  if (!quick.failures.empty()) return {nullptr, RuleOf(quick.failures.front())};
  // A beam follower who can go round in circles for ever makes the figure
  // a count of sweeps, not of taps: such a board reads as a maze, not as a
  // catch.
  if (quick.design.difficulty > kMaxDifficulty) return {nullptr, "follower goes round in circles"};
  if (HoldsEarlier(quick, context)) return {nullptr, "repeated layout"};
  if (SharesShape(quick, context)) return {nullptr, "repeated shape"};
  if (!FitCamera(world, solver, recipe, StageSolver::TapOrder(s), rng)) return {nullptr, "view and taps"};
  StageReport full = VerifyStage(world, stage, level - 1, slot);
  if (!full.ok()) return {nullptr, RuleOf(full.failures.front())};
  if (report) *report = std::move(full);
  return {stage, {}};
}

}  // namespace

std::string Rejections::Summary() const {
  std::vector<std::pair<int, std::string>> sorted;
  for (const auto& [rule, n] : byRule) sorted.emplace_back(-n, rule);
  std::sort(sorted.begin(), sorted.end());
  std::string out = std::to_string(tried) + " tried";
  for (size_t i = 0; i < sorted.size(); ++i)
    out += (i ? ", " : ": ") + std::to_string(-sorted[i].first) + " " + sorted[i].second;
  return out;
}

std::string RuleOf(const std::string& f) {
  static const std::pair<const char*, const char*> kRules[] = {
      {"solved as placed", "solved as placed"},
      {"not solvable", "not solvable"},
      {"search stopped", "not solvable"},
      {"taps, wanted", "par out of range"},
      {"no wrong turn", "no wrong turn"},
      {"not coupled", "coupled beams"},
      {"not needed", "every carrier needed"},
      {"decoy", "every carrier needed"},
      {"lit in every state", "every target changeable"},
      {"idea", "level's idea"},
      {"contains the layout", "repeated layout"},
      {"shares its solution shape", "repeated shape"},
      {"rising curve", "rising curve"},
      {"overlaps", "overlap"},
      {"out of view", "view and taps"},
      {"cannot be tapped", "view and taps"},
      {"too many carrier states", "too many states"},
      {"does not clear it", "game does not clear"},
  };
  for (const auto& [text, rule] : kRules)
    if (f.find(text) != std::string::npos) return rule;
  return "build";
}

namespace {

char PieceLetter(Veltrane::OBJECT_KIND kind, const engine::Vector3& euler) {
  switch (kind) {
    case Veltrane::LASER_LAUNCHER: return 'L';
    case Veltrane::FOCUS: return 'F';
    case Veltrane::REFLECTOR: return std::abs(std::fmod(euler.x, 360.f)) > 1.f ? 'm' : 'M';
    case Veltrane::THROUGH_BLOCK: return 'G';
    default: return 'B';
  }
}

engine::Vector3 ChildEuler(const std::shared_ptr<Veltrane::ObjectParam>& p) {
  return p ? p->vector1 : engine::Vector3(0.f);
}

// A recipe's pieces in one order: the words sorted, a turntable's
// children sorted within it.
std::string CanonicalPieces(std::vector<std::string> words) {
  for (std::string& w : words) {
    if (w.rfind("T:", 0) != 0) continue;
    std::vector<std::string> kids;
    for (size_t i = 2; i < w.size(); ++i) {
      if ((w[i] == '^' || w[i] == 'v') && i + 1 < w.size()) {
        kids.push_back(w.substr(i, 2));
        ++i;
      } else {
        kids.push_back(std::string(1, w[i]));
      }
    }
    std::sort(kids.begin(), kids.end());
    w = "T:";
    for (const std::string& k : kids) w += k;
  }
  std::sort(words.begin(), words.end());
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

}  // namespace

std::string IdeaOf(int level, const StageData& stage) {
  std::vector<std::string> words;
  for (const auto& r : stage.laserLaunchers) words.emplace_back(1, PieceLetter(Veltrane::LASER_LAUNCHER, r->rotation));
  for (size_t i = 0; i < stage.focuses.size(); ++i) words.emplace_back("F");
  for (const auto& r : stage.reflectors) words.emplace_back(1, PieceLetter(Veltrane::REFLECTOR, r->rotation));
  for (size_t i = 0; i < stage.blocks.size(); ++i) words.emplace_back("B");
  for (size_t i = 0; i < stage.throughBlocks.size(); ++i) words.emplace_back("G");
  for (const auto& r : stage.rotateContainers)
    words.push_back(std::string("R:") + PieceLetter(r->childObjectKind, ChildEuler(r->childParam)));
  for (const auto& m : stage.moveContainers)
    words.push_back(std::string("S:") + PieceLetter(m->childObjectKind, ChildEuler(m->childParam)));
  for (const auto& t : stage.rotateTableContainers) {
    std::string w = "T:";
    for (const auto& c : t->childObjectParams) {
      if (!c) continue;
      if (c->positionDir == Veltrane::PlacementRotateTableContainer::TOP) w += '^';
      if (c->positionDir == Veltrane::PlacementRotateTableContainer::BOTTOM) w += 'v';
      w += PieceLetter(c->childObjectKind, ChildEuler(c->childParam));
    }
    words.push_back(w);
  }
  const std::string mine = CanonicalPieces(words);
  for (int slot = 0; slot < kRecipesPerLevel; ++slot) {
    const Recipe* r = RecipeAt(level, slot);
    if (!r) break;
    std::istringstream in(r->pieces);
    std::vector<std::string> theirs;
    for (std::string w; in >> w;) theirs.push_back(w);
    if (CanonicalPieces(theirs) == mine) return r->idea;
  }
  return {};
}

std::string RecipeIdea(int level, int slot) {
  const Recipe* r = RecipeAt(level, slot);
  return r ? r->idea : "";
}

std::shared_ptr<StageData> GenerateStage(StageWorld& world, int level, int slot, uint32_t seed, int attempts,
                                         StageReport* report, Rejections* why, const TableContext* context) {
  const Recipe* recipe = RecipeAt(level, slot);
  if (!recipe) return nullptr;
  Rejections local;
  Rejections& rejected = why ? *why : local;
  engine::LogCapture quiet;
  // Fixed-target sets tried on one board before a new board is drawn: the
  // board is built and traced once for all of them.
  constexpr int kTargetSetsPerBoard = 16;
  BeamTable beams;
  int attempt = 0;
  for (int boardNo = 0; attempt < attempts; ++boardNo) {
    quiet.Clear();
    Rng rng(Mix(Mix(seed, static_cast<uint32_t>(level * 16 + slot)), static_cast<uint32_t>(boardNo)));
    Board board;
    BoardMaker maker(*recipe, rng);
    ++attempt;
    ++rejected.tried;
    if (!maker.Make(board)) {
      rejected.Add("no room on the board");
      continue;
    }
    const std::shared_ptr<StageData> bare = ToStage(board);
    // Candidates are played under one key while they are checked: each
    // play files its taps in the save records by key, and thousands of
    // keys made every later write slower. The stage gets its own at the end.
    const std::string ownKey = NewSaveKey(rng);
    bare->saveKey = kCandidateKey;
    if (!world.Load(bare, level - 1, slot) || !world.problems().empty()) {
      rejected.Add("build");
      continue;
    }
    {
      StageSolver bareSolver(world);
      if (!bareSolver.error().empty()) {
        rejected.Add("build");
        continue;
      }
      if (!BuildBeamTable(bareSolver, beams)) {
        rejected.Add("too many states");
        continue;
      }
    }
    std::vector<Cell> cells;
    std::vector<engine::Vector3> placed;
    std::set<std::vector<int>> seen;
    const int sets = board.beamTargets > 0 ? kTargetSetsPerBoard : 1;
    // A board with few places for its targets runs out of new ones soon.
    int repeats = 0;
    for (int k = 0; k < sets && (k == 0 || attempt < attempts) && repeats < 4; ++k) {
      cells.clear();
      if (board.beamTargets > 0 && !ChooseTargetCells(beams, board, *recipe, rng, cells)) {
        // Counted once per board: later sets are tries only once chosen.
        if (k == 0) rejected.Add("no room for the targets");
        break;
      }
      std::vector<int> key;
      for (const Cell& c : cells) key.insert(key.end(), {c.x, c.y, c.z});
      std::sort(key.begin(), key.end());
      if (!seen.insert(key).second) {
        ++repeats;
        continue;
      }
      if (k > 0) {
        ++attempt;
        ++rejected.tried;
      }
      placed.clear();
      for (const Cell& c : cells) placed.push_back(ToVec(c));
      if (const std::string rule = QuickRules(beams, placed, *recipe); !rule.empty()) {
        rejected.Add(rule);
        continue;
      }
      if (const auto verdict = CheckCandidate(world, WithTargets(*bare, cells), *recipe, level, slot, rng, report,
                                              context);
          verdict.stage) {
        verdict.stage->saveKey = ownKey;
        return verdict.stage;
      } else {
        rejected.Add(verdict.rule);
      }
    }
  }
  return nullptr;
}

bool RunGenerate(const GenerateOptions& options, std::ostream& out) {
  StageWorld world;
  bool all = true;
  const std::filesystem::path dir = options.outDir / ("lv" + std::to_string(options.level));
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int k = 0; k < options.count; ++k) {
    const bool one = options.stage > 0;
    const int slot = one ? options.stage - 1 : k % kRecipesPerLevel;
    const uint32_t seed = Mix(options.seed, static_cast<uint32_t>(one ? k : k / kRecipesPerLevel));
    StageReport report;
    Rejections why;
    const auto stage = GenerateStage(world, options.level, slot, seed, options.attempts, &report, &why);
    char name[40];
    if (!one)
      std::snprintf(name, sizeof name, "stage_%02d.asset", k + 1);
    else if (options.count == 1)
      std::snprintf(name, sizeof name, "stage_%02d.asset", slot + 1);
    else
      std::snprintf(name, sizeof name, "stage_%02d_%d.asset", slot + 1, k + 1);
    if (!stage) {
      out << options.level << '-' << slot + 1 << " (" << RecipeIdea(options.level, slot)
          << "): no candidate passed; " << why.Summary() << '\n';
      all = false;
      continue;
    }
    const std::filesystem::path file = dir / name;
    if (!Veltrane::StageLoader::SaveToFile(*stage, file)) {
      out << "could not write " << file.string() << '\n';
      all = false;
      continue;
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", report.design.difficulty);
    out << file.string() << ": " << RecipeIdea(options.level, slot) << ", par " << report.solution.length
        << ", difficulty " << figure << ", " << report.design.states << " states; turned down " << why.Summary()
        << '\n';
  }
  return all;
}

namespace {

double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return 0.5 * (v[v.size() / 2] + v[(v.size() - 1) / 2]);
}

// `rebuild --level N --stage S`: a new stage for one place, fitted between
// the stages round it: no layout of the stages before it, no solution
// shape of its level's others, its level's curve unbroken and the level's
// median still between its neighbours'.
bool RebuildPlace(StageWorld& world, Veltrane::StageTable& table, const std::filesystem::path& assetsDir,
                  const GenerateOptions& options, std::ostream& out) {
  const int level = options.level - 1, slot = options.stage - 1;
  if (slot >= kRecipesPerLevel) return false;
  std::vector<std::vector<StageReport>> reports(table.level.size());
  for (size_t l = 0; l < table.level.size(); ++l)
    for (size_t s = 0; s < table.level[l].stageData.size(); ++s)
      reports[l].push_back(VerifyStage(world, table.level[l].stageData[s], static_cast<int>(l), static_cast<int>(s)));
  TableContext context;
  for (int l = 0; l <= level; ++l)
    for (int s = 0; s < (l == level ? slot : static_cast<int>(reports[static_cast<size_t>(l)].size())); ++s)
      context.earlierLayouts.push_back(reports[static_cast<size_t>(l)][static_cast<size_t>(s)].design.atoms);
  auto& mine = reports[static_cast<size_t>(level)];
  for (size_t s = 0; s < mine.size(); ++s)
    if (static_cast<int>(s) != slot)
      for (const std::string& shape : mine[s].design.shapes) context.levelShapes.insert(shape);
  auto medianOf = [&](size_t l) {
    std::vector<double> v;
    for (const StageReport& r : reports[l]) v.push_back(r.design.difficulty);
    return MedianOf(v);
  };
  const double below = level > 0 ? medianOf(static_cast<size_t>(level - 1)) : -1.0;
  const double current = medianOf(static_cast<size_t>(level));
  const double above = static_cast<size_t>(level + 1) < reports.size() ? medianOf(static_cast<size_t>(level + 1)) : 1e9;
  Rejections why;
  for (int k = 0; k < 48; ++k) {
    StageReport r;
    auto stage = GenerateStage(world, options.level, slot, Mix(options.seed, static_cast<uint32_t>(k)),
                               options.attempts / 8 + 1, &r, &why, &context);
    if (!stage) continue;
    std::vector<double> figures;
    for (size_t s = 0; s < mine.size(); ++s)
      figures.push_back(static_cast<int>(s) == slot ? r.design.difficulty : mine[s].design.difficulty);
    const double median = MedianOf(figures);
    bool laterHoldsIt = false;
    for (size_t l = static_cast<size_t>(level); l < reports.size() && !laterHoldsIt; ++l)
      for (size_t s = l == static_cast<size_t>(level) ? static_cast<size_t>(slot) + 1 : 0; s < reports[l].size(); ++s)
        if (ContainsLayout(reports[l][s].design.atoms, r.design.atoms)) laterHoldsIt = true;
    if (laterHoldsIt) {
      why.Add("repeated layout");
      continue;
    }
    // A level already out of step with its neighbours may not get further
    // out of step; one in step must stay so.
    const bool lowOk = median > below || median >= current;
    const bool highOk = median < above || median <= current;
    if (CurveBreak(figures) >= 0 || !lowOk || !highOk) {
      why.Add("rising curve");
      continue;
    }
    const auto& old = table.level[static_cast<size_t>(level)].stageData[static_cast<size_t>(slot)];
    stage->saveKey = old->saveKey;
    stage->resourcePath = old->resourcePath;
    if (!Veltrane::StageLoader::SaveResource(*stage, assetsDir)) {
      out << "could not write " << old->resourcePath << '\n';
      return false;
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", r.design.difficulty);
    out << options.level << '-' << options.stage << ": " << RecipeIdea(options.level, slot) << ", par "
        << r.solution.length << ", difficulty " << figure << "; turned down " << why.Summary() << '\n'
        << "wrote " << options.level << '-' << options.stage << '\n';
    return true;
  }
  out << options.level << '-' << options.stage << " (" << RecipeIdea(options.level, slot)
      << "): no candidate passed; turned down " << why.Summary() << '\n';
  return false;
}

}  // namespace

bool RebuildLevel(const std::filesystem::path& assetsDir, const GenerateOptions& options, std::ostream& out) {
  const std::shared_ptr<Veltrane::StageTable> table = LoadTableQuietly(assetsDir, out);
  if (!table) return false;
  const int level = options.level - 1;
  if (!table->ExistStageData(level, kRecipesPerLevel - 1)) {
    out << "the table has no level " << options.level << " of " << kRecipesPerLevel << " stages\n";
    return false;
  }
  StageWorld world;
  if (options.stage > 0) return RebuildPlace(world, *table, assetsDir, options, out);
  TableContext context;
  // The curve: every stage above the one before it, and the level's middle
  // above the level before it.
  // The pars too: a level's taps add up to no fewer than the level
  // before's.
  double floorBefore = 0.0;
  int parsBefore = 0;
  {
    std::vector<double> before;
    for (int l = 0; l < level; ++l) {
      before.clear();
      parsBefore = 0;
      for (size_t s = 0; s < table->level[static_cast<size_t>(l)].stageData.size(); ++s) {
        const auto& data = table->level[static_cast<size_t>(l)].stageData[s];
        const StageReport r = VerifyStage(world, data, l, static_cast<int>(s));
        context.earlierLayouts.push_back(r.design.atoms);
        before.push_back(r.design.difficulty);
        parsBefore += r.solution.length;
      }
    }
    if (!before.empty()) {
      std::sort(before.begin(), before.end());
      floorBefore = 0.5 * (before[before.size() / 2] + before[(before.size() - 1) / 2]);
    }
  }
  // Each place gets a few passing candidates (each against the table
  // before it and the places already filled), and one of them is kept:
  // the first two places open the level easiest first; the places between
  // them and the twist combine what came before and are put in order of
  // their figure, so the curve rises through them; the twist comes last,
  // above them where it can (else the level's one dip). The taps keep up
  // with the level before's.
  constexpr int kPool = 3;
  struct Pick {
    std::shared_ptr<StageData> stage;
    StageReport report;
  };
  std::vector<Pick> picks(kRecipesPerLevel);
  int pars = 0;
  double highest = 0.0;
  for (int slot = 0; slot < kRecipesPerLevel; ++slot) {
    // What the places after this one bring, from the middle of their par
    // ranges: a place that leaves more to them falls behind.
    int room = 0;
    for (int later = slot + 1; later < kRecipesPerLevel; ++later)
      room += (RecipeAt(options.level, later)->minPar + RecipeAt(options.level, later)->maxPar) / 2;
    auto parsKeepUp = [&](int par) { return parsBefore - (pars + par) <= room; };
    const bool twist = slot == kRecipesPerLevel - 1;
    const bool middle = slot >= 2 && !twist;
    const double opener = slot == 1 ? picks[0].report.design.difficulty : 0.0;
    // How good a candidate is for its place, larger first.
    auto rank = [&](const StageReport& r) {
      const double d = r.design.difficulty;
      const bool keepsUp = parsKeepUp(r.solution.length);
      if (slot <= 1) return std::make_tuple(keepsUp, d >= opener, -d);
      // Past the middle of the level the figure must clear the level
      // before's; above that, the easier the better (room to rise).
      // When none clears it, the hardest comes nearest.
      const bool clears = slot < 4 || d >= floorBefore + 0.05;
      if (middle) return std::make_tuple(keepsUp, clears, clears ? -d : d);
      const bool above = clears && d >= highest;
      return std::make_tuple(keepsUp, above, above ? -d : d);
    };
    Pick best;
    Rejections why;
    int found = 0, firstFound = -1;
    for (int k = 0; k < 24 && found < kPool; ++k) {
      // A good candidate in hand stops a slow search after a few more tries.
      if (firstFound >= 0 && k - firstFound > 3 && std::get<0>(rank(best.report)) && std::get<1>(rank(best.report)))
        break;
      StageReport r;
      auto stage = GenerateStage(world, options.level, slot, Mix(options.seed, static_cast<uint32_t>(k)),
                                 options.attempts / 8 + 1, &r, &why, &context);
      if (!stage) continue;
      if (twist && !parsKeepUp(r.solution.length)) {
        why.Add("fewer taps than the level before");
        continue;
      }
      if (twist && r.design.difficulty <= picks[0].report.design.difficulty + 0.05) {
        why.Add("rising curve");
        continue;
      }
      ++found;
      if (firstFound < 0) firstFound = k;
      if (!best.stage || rank(r) > rank(best.report)) best = {stage, std::move(r)};
    }
    if (!best.stage) {
      out << options.level << '-' << slot + 1 << " (" << RecipeIdea(options.level, slot)
          << "): no candidate passed; turned down " << why.Summary() << '\n';
      return false;
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", best.report.design.difficulty);
    out << options.level << '-' << slot + 1 << ": " << RecipeIdea(options.level, slot) << ", par "
        << best.report.solution.length << ", difficulty " << figure << "; turned down " << why.Summary() << '\n'
        << std::flush;
    pars += best.report.solution.length;
    if (middle) highest = std::max(highest, best.report.design.difficulty);
    context.earlierLayouts.push_back(best.report.design.atoms);
    for (const std::string& shape : best.report.design.shapes) context.levelShapes.insert(shape);
    picks[static_cast<size_t>(slot)] = std::move(best);
  }
  // Level 1's third stage carries the tutorial about two mirrors: it
  // stays where its recipe put it.
  const int firstSorted = level == 0 ? 3 : 2;
  std::stable_sort(picks.begin() + firstSorted, picks.end() - 1, [](const Pick& x, const Pick& y) {
    return x.report.design.difficulty < y.report.design.difficulty;
  });
  // The order the player meets them in, checked as verify will. A second
  // stage harder than the middle ones joins them in order of figure.
  std::vector<double> figures;
  for (const Pick& p : picks) figures.push_back(p.report.design.difficulty);
  if (CurveBreak(figures) >= 0 && firstSorted == 2) {
    std::stable_sort(picks.begin() + 1, picks.end() - 1, [](const Pick& x, const Pick& y) {
      return x.report.design.difficulty < y.report.design.difficulty;
    });
    figures.clear();
    for (const Pick& p : picks) figures.push_back(p.report.design.difficulty);
  }
  std::vector<double> sorted = figures;
  std::sort(sorted.begin(), sorted.end());
  const double median = 0.5 * (sorted[sorted.size() / 2] + sorted[(sorted.size() - 1) / 2]);
  std::string broken;
  if (CurveBreak(figures) >= 0) broken = "the curve breaks at stage " + std::to_string(CurveBreak(figures) + 1);
  else if (level > 0 && median <= floorBefore) broken = "the median does not rise above the level before's";
  else if (pars < parsBefore) broken = "fewer taps than the level before";
  for (size_t j = 0; j < picks.size() && broken.empty(); ++j)
    for (size_t i = 0; i < j && broken.empty(); ++i)
      if (ContainsLayout(picks[j].report.design.atoms, picks[i].report.design.atoms))
        broken = "stage " + std::to_string(j + 1) + " holds the layout of stage " + std::to_string(i + 1);
  if (!broken.empty()) {
    out << "level " << options.level << " not written: " << broken << "; try another --seed\n";
    return false;
  }
  std::vector<std::shared_ptr<StageData>> chosen;
  out << "in play order:";
  for (size_t i = 0; i < picks.size(); ++i) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", picks[i].report.design.difficulty);
    out << (i ? ", " : " ") << options.level << '-' << i + 1 << ' ' << figure;
    chosen.push_back(picks[i].stage);
  }
  out << '\n';
  auto& stages = table->level[static_cast<size_t>(level)].stageData;
  for (int slot = 0; slot < kRecipesPerLevel; ++slot) {
    const auto& old = stages[static_cast<size_t>(slot)];
    chosen[static_cast<size_t>(slot)]->saveKey = old->saveKey;
    chosen[static_cast<size_t>(slot)]->resourcePath = old->resourcePath;
    if (!Veltrane::StageLoader::SaveResource(*chosen[static_cast<size_t>(slot)], assetsDir)) {
      out << "could not write " << old->resourcePath << '\n';
      return false;
    }
  }
  out << "wrote level " << options.level << '\n';
  return true;
}

}  // namespace solver
