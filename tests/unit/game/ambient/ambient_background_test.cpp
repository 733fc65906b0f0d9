// The background's colour cycle (hold, blend, reshuffle), what reaches the
// sky and orb materials, and the orb's endless route.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/ambient/background_controller.h"
#include "support/alloc_counter.h"
#include "support/world.h"

namespace {

using engine::Color;
using engine::Vector3;
using Veltrane::BackgroundController;
using Pair = BackgroundController::ColorTable;

// Quarter-second frames: every timer below is an exact sum.
constexpr float kDt = 0.25f;
constexpr uint32_t kSeed = 12345;

std::shared_ptr<engine::Material> SkyMaterial(const Color& tint) {
  auto m = std::make_shared<engine::Material>(engine::ShaderDescription("Sky").AddColor("_Tint", Color::White()));
  m->SetColor("_Tint", tint);
  return m;
}

// The shuffle the cycle promises: every position swaps with any position.
void ReferenceShuffle(std::vector<Pair>& list, engine::RandomSource& r) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(r.Range(0, n))]);
}

bool SameColor(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
         std::abs(a.a - b.a) < 1e-5f;
}

bool SamePair(const Pair& a, const Pair& b) { return SameColor(a.SkyColor, b.SkyColor) && SameColor(a.OrbColor, b.OrbColor); }

Color Mix(const Color& a, const Color& b, float u) {
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, 1.f};
}

class BackgroundTest : public ::testing::Test {
 protected:
  BackgroundTest() {
    w.engine.random().InitState(kSeed);
    originalSky = SkyMaterial(Color(0.16f, 0.22f, 0.38f, 1.f));
    w.engine.Get<engine::RenderSettings>().skybox = originalSky;
    orbMaterial = std::make_shared<engine::Material>(
        engine::ShaderDescription("Particle").AddColor("_MainColor", Color::White()));
  }

  // Builds the controller and runs its first frame.
  BackgroundController* Make(std::vector<Pair> pairs, std::vector<Vector3> route = {{10.f, 0.f, 0.f}},
                             float moveTime = 1.f, bool withOrbMaterial = true) {
    orb = w.engine.CreateGameObject("orb")->AddComponent<engine::ParticleSystem>();
    auto* bg = w.engine.CreateGameObject("bg")->AddComponent<BackgroundController>();
    bg->SetColorTable(std::move(pairs));
    if (withOrbMaterial) bg->SetOrbMaterial(orbMaterial);
    bg->SetOrbParticle(orb);
    bg->SetOrbRoutePoints(std::move(route));
    bg->SetOrbMoveTime(moveTime);
    Frames(1);
    return bg;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.engine.Step(kDt);
  }
  Color Sky() { return w.engine.Get<engine::RenderSettings>().skybox->GetColor("_Tint"); }
  Color OrbColor() const { return orbMaterial->GetColor("_MainColor"); }

  testing_support::World w;
  std::shared_ptr<engine::Material> originalSky;
  std::shared_ptr<engine::Material> orbMaterial;
  engine::ParticleSystem* orb = nullptr;
};

const Pair kA{{0.1f, 0.2f, 0.3f, 1.f}, {1.f, 0.f, 0.f, 1.f}};
const Pair kB{{0.5f, 0.4f, 0.1f, 1.f}, {0.f, 1.f, 0.f, 1.f}};
const Pair kC{{0.9f, 0.0f, 0.6f, 1.f}, {0.f, 0.f, 1.f, 0.5f}};

// With the default 5 s hold and 2 s change: the frame after which a check
// is made, the state then, and how far the blend from pair `from` to pair
// `to` of the shuffled list has gone.
TEST_F(BackgroundTest, TheCycleHoldsBlendsAndReshufflesOverTime) {
  BackgroundController* bg = Make({kA, kB, kC});

  engine::RandomSource r(kSeed);
  std::vector<Pair> order{kA, kB, kC};
  ReferenceShuffle(order, r);
  r.Range(0, 1);  // the orb's starting point
  for (size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(SamePair(bg->colorTable()[i], order[i])) << i;

  struct Row {
    int frame;  // frames run since the start, the first frame included
    BackgroundController::E_SEQUENCE state;
    int from, to;
    float blend;
  };
  using S = BackgroundController;
  const Row rows[] = {
      {1, S::STAY, 0, 0, 0.f},           {19, S::STAY, 0, 0, 0.f},  // 4.75 s held
      {20, S::CHANGE_COLOR, 0, 1, 0.f},                            // 5 s: the change begins, nothing moved yet
      {21, S::CHANGE_COLOR, 0, 1, 0.125f}, {24, S::CHANGE_COLOR, 0, 1, 0.5f},
      {27, S::CHANGE_COLOR, 0, 1, 0.875f}, {28, S::STAY, 1, 1, 0.f},  // 2 s later the next pair is held
      {47, S::STAY, 1, 1, 0.f},          {48, S::CHANGE_COLOR, 1, 2, 0.f},
      {52, S::CHANGE_COLOR, 1, 2, 0.5f}, {56, S::STAY, 2, 2, 0.f},
  };
  int frame = 1;
  for (const Row& row : rows) {
    Frames(row.frame - frame);
    frame = row.frame;
    SCOPED_TRACE(row.frame);
    EXPECT_EQ(bg->sequence(), row.state);
    const Pair& a = order[static_cast<size_t>(row.from)];
    const Pair& b = order[static_cast<size_t>(row.to)];
    EXPECT_TRUE(SameColor(Sky(), Mix(a.SkyColor, b.SkyColor, row.blend)));
    // The orb blends the same way, always opaque.
    EXPECT_TRUE(SameColor(OrbColor(), Mix(a.OrbColor, b.OrbColor, row.blend)));
  }

  // The third change has used up the order: the list is reshuffled and the
  // next pair is the new first one, whichever that is.
  Frames(76 - frame);
  const Pair held = order[2];
  ReferenceShuffle(order, r);
  EXPECT_EQ(bg->sequence(), S::CHANGE_COLOR);
  EXPECT_EQ(bg->colorTableIndex(), 0);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(SamePair(bg->colorTable()[i], order[i])) << i;
  EXPECT_TRUE(SamePair(bg->nextColorTable(), order[0]));
  EXPECT_TRUE(SamePair(bg->currentColorTable(), held));
  Frames(8);
  EXPECT_EQ(bg->sequence(), S::STAY);
  EXPECT_TRUE(SameColor(Sky(), Mix(order[0].SkyColor, order[0].SkyColor, 1.f)));
}

TEST_F(BackgroundTest, OnePairChangesToItselfAndTheSkyNeverMoves) {
  BackgroundController* bg = Make({kB});
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    ASSERT_TRUE(SameColor(Sky(), Color(kB.SkyColor.r, kB.SkyColor.g, kB.SkyColor.b, 1.f))) << i;
    ASSERT_EQ(bg->colorTableIndex(), 0);
  }
  EXPECT_TRUE(SamePair(bg->nextColorTable(), kB));
}

TEST_F(BackgroundTest, TheSkyIsTintedOnItsOwnCopyAndTheSharedMaterialKeepsItsColour) {
  Make({kA});
  const auto& current = w.engine.Get<engine::RenderSettings>().skybox;
  EXPECT_NE(current, originalSky);
  EXPECT_TRUE(SameColor(current->GetColor("_Tint"), kA.SkyColor));
  EXPECT_TRUE(SameColor(originalSky->GetColor("_Tint"), Color(0.16f, 0.22f, 0.38f, 1.f)));
  EXPECT_TRUE(SameColor(OrbColor(), kA.OrbColor));
}

TEST_F(BackgroundTest, MissingSettingsAreReportedAndNothingBreaks) {
  {
    engine::LogCapture log;
    Make({kA, kB}, {{1.f, 0.f, 0.f}}, 1.f, /*withOrbMaterial=*/false);
    Frames(40);  // through a change
    EXPECT_EQ(log.Count("Warning - BackgroundController::SetColor() - OrbMaterial is null..."), 1);
    // Without the orb material nothing is tinted, the sky neither.
    EXPECT_TRUE(SameColor(Sky(), Color(0.16f, 0.22f, 0.38f, 1.f)));
  }
  struct Case {
    std::vector<Pair> pairs;
    std::vector<Vector3> route;
    float moveTime;
    const char* warning;
  };
  const Case cases[] = {
      {{}, {{1.f, 0.f, 0.f}}, 1.f, "Warning - BackgroundController::ShuffleColorTable() - ColorTableCount is 0..."},
      {{kA}, {}, 1.f, "Warning - BackgroundController::StartOrb() - OrbRoutePoints is empty..."},
      {{kA}, {{1.f, 0.f, 0.f}}, 0.f, "Warning - BackgroundController::StartOrb() - OrbMoveTime is not above 0..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    engine::LogCapture log;
    BackgroundController* bg = Make(c.pairs, c.route, c.moveTime);
    Frames(40);
    EXPECT_EQ(log.Count(c.warning), 1);
    if (c.pairs.empty()) { EXPECT_EQ(bg->sequence(), BackgroundController::_IDLE); }
  }
}

TEST_F(BackgroundTest, TheOrbTravelsItsRouteFromARandomPointFacingTheOrigin) {
  const std::vector<Vector3> route{{10.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, {-10.f, 4.f, 0.f}, {0.f, 0.f, -10.f}};
  BackgroundController* bg = Make({kA}, route, 1.f);
  engine::RandomSource r(kSeed);
  std::vector<Pair> one{kA};
  ReferenceShuffle(one, r);
  const int start = r.Range(0, 4);

  auto leg = [&](int k) { return route[static_cast<size_t>((start + k) % 4)]; };
  auto facesOrigin = [&] {
    const engine::Transform& t = orb->transform();
    return glm::distance(t.forward(), glm::normalize(-t.position())) < 1e-4f;
  };
  // The first frame already moved a quarter of the first leg.
  EXPECT_LT(glm::distance(orb->transform().position(), glm::mix(leg(0), leg(1), 0.25f)), 1e-4f);
  EXPECT_TRUE(facesOrigin());
  Frames(2);
  EXPECT_LT(glm::distance(orb->transform().position(), glm::mix(leg(0), leg(1), 0.75f)), 1e-4f);
  Frames(1);  // the leg ends exactly at its point, and the next one begins
  EXPECT_LT(glm::distance(orb->transform().position(), leg(1)), 1e-5f);
  EXPECT_EQ(bg->orbRoutePointIndex(), (start + 2) % 4);
  EXPECT_TRUE(facesOrigin());

  // A frame longer than the rest of the leg stops at the leg's end; the next
  // leg starts on the following frame.
  w.engine.Step(5.f);
  EXPECT_LT(glm::distance(orb->transform().position(), leg(2)), 1e-5f);
  Frames(1);
  EXPECT_LT(glm::distance(orb->transform().position(), glm::mix(leg(2), leg(3), 0.25f)), 1e-4f);
  EXPECT_TRUE(facesOrigin());
}

TEST_F(BackgroundTest, WithTwoPointsTheOrbShuttles) {
  const std::vector<Vector3> route{{6.f, 0.f, 0.f}, {-6.f, 0.f, 0.f}};
  Make({kA}, route, 0.5f);
  // Every second frame ends a leg; the ends alternate.
  std::vector<float> ends;
  for (int i = 0; i < 8; ++i) {
    Frames(1);
    if (i % 2 == 0) ends.push_back(orb->transform().position().x);
  }
  for (size_t i = 1; i < ends.size(); ++i) {
    EXPECT_FLOAT_EQ(std::abs(ends[i]), 6.f);
    EXPECT_FLOAT_EQ(ends[i], -ends[i - 1]);
  }
}

TEST_F(BackgroundTest, FramesAllocateNothingThroughChangesAndReshuffles) {
  Make({kA, kB, kC}, {{10.f, 0.f, 0.f}, {0.f, 5.f, 10.f}, {-10.f, 0.f, 0.f}}, 0.6f);
  Frames(2);
  testing_support::AllocationCount count;
  Frames(200);  // 50 s: seven changes, two reshuffles, many legs
  EXPECT_EQ(count.Stop(), 0);
}

}  // namespace
