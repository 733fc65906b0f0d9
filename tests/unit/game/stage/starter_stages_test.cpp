// Checks on the stage files the game ships: they load without a word, are
// in the saver's own form, and carry usable save keys. The starter stages
// are also traced on their grid to be sure each is a real puzzle: unsolved
// as placed, solved by quarter turns of its rotate containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "stage_test_support.h"

namespace {

using namespace Veltrane;
using V = engine::Vector3;

TEST(ShippedStages, LoadCleanlyInTheSaversFormWithUniqueKeys) {
  engine::LogCapture log;
  const auto table = StageLoader::LoadTable(AssetsDirectory());
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
  ASSERT_FALSE(table->level.empty());

  std::set<std::string> keys;
  int stages = 0;
  for (const LevelData& level : table->level) {
    for (const auto& stage : level.stageData) {
      ++stages;
      SCOPED_TRACE(stage->resourcePath);
      const std::string key = stage->saveKey;
      EXPECT_EQ(key.size(), 15u);
      EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }));
      EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
      const std::string onDisk = stage_test::ReadAll(StageLoader::ResourceFile(AssetsDirectory(), stage->resourcePath));
      EXPECT_EQ(StageLoader::SaveToString(*stage).value_or(""), onDisk);
    }
  }
  EXPECT_GT(stages, 0);
  const std::string tableText =
      stage_test::ReadAll(StageLoader::ResourceFile(AssetsDirectory(), StageLoader::kTableResourcePath));
  EXPECT_EQ(StageLoader::SaveTableToString(*table).value_or(""), tableText);
}

// A flat trace of the beams, on the grid the starter stages use: objects
// are points, a beam hits the first object on its line, a mirror turns it
// when it arrives at 45 degrees (within one) to the mirror's forward axis.
class GridTrace {
 public:
  explicit GridTrace(const StageData& s) {
    for (const auto& r : s.reflectors) Add(r->position, Piece::Mirror, r->rotation.y, -1);
    for (std::size_t i = 0; i < s.rotateContainers.size(); ++i) {
      const auto& c = *s.rotateContainers[i];
      EXPECT_EQ(c.childObjectKind, REFLECTOR);
      Add(c.position, Piece::Mirror, c.rotation.y + c.childParam->vector1.y, static_cast<int>(i));
    }
    for (const auto& b : s.blocks) Add(b->position, Piece::Stop, 0, -1);
    for (const auto& l : s.laserLaunchers) {
      Add(l->position, Piece::Stop, 0, -1);
      m_launchers.push_back({l->position, Forward(l->rotation.y)});
    }
    for (const auto& f : s.focuses) Add(f->position, Piece::Target, 0, -1);
    m_containers = static_cast<int>(s.rotateContainers.size());
  }

  int containers() const { return m_containers; }

  // True when every target is lit with container i turned turns[i] times.
  bool Solved(const std::vector<int>& turns) const {
    std::set<std::size_t> lit;
    for (const Beam& b : m_launchers) {
      V from = b.origin, dir = b.dir;
      for (int bounce = 0; bounce < 16; ++bounce) {
        const Piece* hit = FirstOnRay(from, dir);
        if (!hit) break;
        if (hit->type == Piece::Target) lit.insert(static_cast<std::size_t>(hit - m_pieces.data()));
        if (hit->type != Piece::Mirror) break;
        const float yaw = hit->yaw + (hit->container >= 0 ? 90.f * static_cast<float>(turns[hit->container]) : 0.f);
        const V n = Forward(yaw);
        const float angle = std::acos(std::clamp(glm::dot(-dir, n), -1.f, 1.f)) * 57.29578f;
        if (angle < 44.f || angle > 46.f) break;
        dir = dir - 2.f * glm::dot(dir, n) * n;
        from = hit->pos;
      }
    }
    std::size_t targets = 0;
    for (const Piece& p : m_pieces) targets += p.type == Piece::Target;
    return targets > 0 && lit.size() == targets;
  }

 private:
  struct Piece {
    enum Type { Mirror, Stop, Target } type;
    V pos;
    float yaw;
    int container;
  };
  struct Beam {
    V origin, dir;
  };

  static V Forward(float yawDegrees) {
    const float r = yawDegrees * engine::Math::kDeg2Rad;
    return {std::sin(r), 0.f, std::cos(r)};
  }
  void Add(const V& pos, Piece::Type type, float yaw, int container) {
    m_pieces.push_back({type, pos, yaw, container});
  }
  const Piece* FirstOnRay(const V& from, const V& dir) const {
    const Piece* best = nullptr;
    float bestT = 0.f;
    for (const Piece& p : m_pieces) {
      const V d = p.pos - from;
      const float t = glm::dot(d, dir);
      if (t < 1e-3f || glm::length(d - t * dir) > 1e-3f) continue;
      if (!best || t < bestT) best = &p, bestT = t;
    }
    return best;
  }

  std::vector<Piece> m_pieces;
  std::vector<Beam> m_launchers;
  int m_containers = 0;
};

TEST(ShippedStages, StarterStagesAreSolvedByQuarterTurns) {
  for (const char* path : {"Stage/Data/lv1/stage_01", "Stage/Data/lv1/stage_02", "Stage/Data/lv1/stage_03"}) {
    SCOPED_TRACE(path);
    const auto s = StageLoader::LoadResource(AssetsDirectory(), path);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->moveContainers.empty() && s->rotateTableContainers.empty());
    std::vector<V> positions;
    for (const auto& r : s->laserLaunchers) positions.push_back(r->position);
    for (const auto& r : s->reflectors) positions.push_back(r->position);
    for (const auto& r : s->rotateContainers) positions.push_back(r->position);
    for (const auto& r : s->blocks) positions.push_back(r->position);
    for (const auto& r : s->focuses) positions.push_back(r->position);
    for (const V& p : positions)
      for (float c : {p.x, p.y, p.z}) EXPECT_EQ(std::fmod(c, 2.f), 0.f) << c;

    const GridTrace trace(*s);
    ASSERT_GT(trace.containers(), 0);
    EXPECT_FALSE(trace.Solved(std::vector<int>(static_cast<std::size_t>(trace.containers()), 0)));
    // Some combination of quarter turns lights every target.
    bool solvable = false;
    std::vector<int> turns(static_cast<std::size_t>(trace.containers()), 0);
    for (int combo = 0; combo < (1 << (2 * trace.containers())) && !solvable; ++combo) {
      for (int i = 0; i < trace.containers(); ++i) turns[static_cast<std::size_t>(i)] = (combo >> (2 * i)) & 3;
      solvable = trace.Solved(turns);
    }
    EXPECT_TRUE(solvable);
  }
}

}  // namespace
