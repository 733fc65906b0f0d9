// The wire lattice around the stage and the streaks that run along it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ambient/stage_wire.h"
#include "game/ambient/stage_wire_manager.h"
#include "support/alloc_counter.h"
#include "support/world.h"

namespace {

using engine::Vector3;
using Veltrane::StageWire;
using Veltrane::StageWireManager;

constexpr uint32_t kSeed = 12345;

class WireTest : public ::testing::Test {
 protected:
  WireTest() { w.engine.random().InitState(kSeed); }

  engine::GameObject* WireTemplate(bool withLine = true, bool withWire = true) {
    engine::GameObject* tpl = w.engine.CreateTemplate("Wire");
    if (withLine) tpl->AddComponent<engine::LineRenderer>();
    if (withWire) tpl->AddComponent<StageWire>();
    return tpl;
  }
  // The manager with its lattice built (its first frame).
  StageWireManager* Lattice(float dt, engine::GameObject* tpl) {
    auto* m = w.engine.CreateGameObject("Wires")->AddComponent<StageWireManager>();
    m->SetWireTemplate(tpl);
    w.engine.Step(dt);
    return m;
  }

  testing_support::World w;
};

TEST_F(WireTest, TheLatticeHolds300HiddenWiresOneHundredAlongEachAxis) {
  StageWireManager* m = Lattice(0.01f, WireTemplate());
  ASSERT_EQ(m->stageWires().size(), 300u);

  const std::set<float> cross{-4.5f, -3.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
  std::map<int, int> perAxis;
  std::set<std::vector<float>> distinct;
  for (const auto& ref : m->stageWires()) {
    StageWire* wire = ref.Get();
    ASSERT_NE(wire, nullptr);
    EXPECT_FALSE(wire->gameObject()->activeSelf());
    EXPECT_EQ(wire->transform().parent(), &m->transform());
    EXPECT_EQ(wire->transform().localPosition(), Vector3(0.f));
    const Vector3 a = wire->linePosition()[0], b = wire->linePosition()[1];
    // Along exactly one axis, from -5 to 5, crossing the others on the grid.
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
      if (a[k] != b[k]) {
        EXPECT_EQ(axis, -1);
        axis = k;
        EXPECT_EQ(a[k], -5.f);
        EXPECT_EQ(b[k], 5.f);
      } else {
        EXPECT_TRUE(cross.count(a[k])) << a[k];
      }
    }
    ++perAxis[axis];
    distinct.insert({a.x, a.y, a.z, b.x, b.y, b.z});
  }
  EXPECT_EQ(perAxis, (std::map<int, int>{{0, 100}, {1, 100}, {2, 100}}));
  EXPECT_EQ(distinct.size(), 300u);
  // The first hundred run along z, the next along y, the last along x.
  EXPECT_EQ(m->stageWires()[0]->linePosition()[0], Vector3(-4.5f, -4.5f, -5.f));
  EXPECT_EQ(m->stageWires()[1]->linePosition()[0], Vector3(-4.5f, -3.5f, -5.f));
  EXPECT_EQ(m->stageWires()[100]->linePosition()[0], Vector3(-4.5f, -5.f, -4.5f));
  EXPECT_EQ(m->stageWires()[299]->linePosition()[1], Vector3(5.f, 4.5f, 4.5f));
}

TEST_F(WireTest, BadTemplatesAreReported) {
  struct Case {
    bool withTemplate, withLine, withWire;
    const char* warning;
  };
  const Case cases[] = {
      {false, true, true, "Warning - StageWireManager::CreateWireObjects() - WireTemplate is null..."},
      {true, false, true, "Warning - StageWire::Setup() - LineRendererComponent is null..."},
      {true, true, false, "Warning - StageWireManager::CreateWireObject() - StageWire is null..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    engine::LogCapture log;
    StageWireManager* m = Lattice(0.01f, c.withTemplate ? WireTemplate(c.withLine, c.withWire) : nullptr);
    w.engine.Step(0.01f);
    EXPECT_TRUE(m->stageWires().empty());
    EXPECT_GE(log.Count(c.warning), 1);
    // Nothing was left behind under the manager, and no streak starts.
    EXPECT_EQ(m->transform().children().size(), 0u);
    w.engine.Step(1.f);
    EXPECT_EQ(m->requestCount(), 0);
  }
}

// 1/16 s frames. The head runs for 1 s, the tail 0.3 s behind it; both
// ease out (quartic) along the line.
TEST_F(WireTest, AStreakRunsHeadThenTailAndHidesTheFrameAfterItEnds) {
  constexpr float kDt = 1.f / 16.f;
  StageWireManager* m = Lattice(kDt, WireTemplate());
  m->SetEnabled(false);  // no random streaks in the way
  StageWire* wire = m->stageWires()[150].Get();
  const Vector3 a = wire->linePosition()[0], b = wire->linePosition()[1];
  engine::LineRenderer* line = wire->lineRenderer();

  auto quartOut = [&](float u) { return a + (b - a) * (1.f - (1.f - u) * (1.f - u) * (1.f - u) * (1.f - u)); };
  wire->RequestUpdate(true);
  EXPECT_TRUE(wire->gameObject()->activeSelf());

  struct Row {
    int frame;
    float head, tail;  // fractions of the line's time
    bool running;
  };
  const Row rows[] = {
      {1, 1.f / 16, 0.f, true},          {4, 0.25f, 0.f, true},  {5, 0.3125f, 0.0125f, true},
      {16, 1.f, 0.7f, true},             {20, 1.f, 0.95f, true},  // 1.25 s
      {21, 1.f, 1.f, false},                                     // 1.3125 s: the tail has arrived
  };
  int frame = 0;
  for (const Row& row : rows) {
    for (; frame < row.frame; ++frame) w.engine.Step(kDt);
    SCOPED_TRACE(row.frame);
    EXPECT_LT(glm::distance(line->GetPosition(0), quartOut(row.head)), 1e-4f);
    EXPECT_LT(glm::distance(line->GetPosition(1), quartOut(row.tail)), 1e-4f);
    EXPECT_EQ(wire->isUpdate(), row.running);
    EXPECT_TRUE(wire->gameObject()->activeSelf());
  }
  w.engine.Step(kDt);
  EXPECT_FALSE(wire->gameObject()->activeSelf());
}

TEST_F(WireTest, ARestartBeginsAgainAndANegativeStreakRunsBackwards) {
  constexpr float kDt = 1.f / 16.f;
  StageWireManager* m = Lattice(kDt, WireTemplate());
  m->SetEnabled(false);
  StageWire* wire = m->stageWires()[7].Get();
  const Vector3 a = wire->linePosition()[0], b = wire->linePosition()[1];
  wire->RequestUpdate(true);
  for (int i = 0; i < 12; ++i) w.engine.Step(kDt);

  wire->RequestUpdate(false);
  EXPECT_EQ(wire->startPositionTimer(), 0.f);
  EXPECT_FLOAT_EQ(wire->endPositionTimer(), -0.3f);
  EXPECT_EQ(wire->lineRenderer()->GetPosition(0), b);
  EXPECT_EQ(wire->lineRenderer()->GetPosition(1), b);
  for (int i = 0; i < 16; ++i) w.engine.Step(kDt);
  EXPECT_LT(glm::distance(wire->lineRenderer()->GetPosition(0), a), 1e-5f);
  // The restart runs its full 1.3 s, not what was left of the first streak.
  for (int i = 0; i < 4; ++i) w.engine.Step(kDt);
  EXPECT_TRUE(wire->isUpdate());
  w.engine.Step(kDt);
  EXPECT_FALSE(wire->isUpdate());
}

// Every 0.1 s the manager starts a streak on the wire the engine's random
// source picks.
TEST_F(WireTest, AStreakStartsOnARandomWireEveryTenthOfASecond) {
  constexpr float kDt = 0.05f;  // two frames make the interval exactly
  StageWireManager* m = Lattice(kDt, WireTemplate());
  engine::RandomSource r(kSeed);
  // The first frame left half an interval on the timer.
  for (int n = 1; n <= 12; ++n) {
    w.engine.Step(kDt);
    ASSERT_EQ(m->requestCount(), n);
    StageWire* picked = m->stageWires()[static_cast<size_t>(r.Range(0, 300))].Get();
    EXPECT_TRUE(picked->isUpdate()) << n;
    EXPECT_TRUE(picked->gameObject()->activeSelf()) << n;
    w.engine.Step(kDt);
    ASSERT_EQ(m->requestCount(), n) << "not before the interval is full";
  }

  // A long frame starts what it covers, up to ten, and owes nothing after.
  w.engine.Step(0.22f);
  EXPECT_EQ(m->requestCount(), 14);
  w.engine.Step(5.f);
  EXPECT_EQ(m->requestCount(), 24);
  w.engine.Step(kDt);
  EXPECT_EQ(m->requestCount(), 24);
}

TEST_F(WireTest, StreakingFramesAllocateNothing) {
  StageWireManager* m = Lattice(1.f / 60.f, WireTemplate());
  for (int i = 0; i < 120; ++i) w.engine.Step(1.f / 60.f);
  testing_support::AllocationCount count;
  for (int i = 0; i < 600; ++i) w.engine.Step(1.f / 60.f);
  EXPECT_EQ(count.Stop(), 0);
  EXPECT_GT(m->requestCount(), 90);
}

// A band of text across the middle of the screen, seen past the lattice by
// a camera that then swings round to the side: no running streak ever
// crosses the text on screen, yet streaks keep running.
TEST_F(WireTest, StreaksKeepClearOfTextAndEndWhenTheCameraBringsOneAcrossIt) {
  constexpr float kDt = 1.f / 60.f;
  engine::GameObject* camObject = w.engine.CreateGameObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().SetPosition({0.f, 0.f, -16.f});
  auto* camera = camObject->AddComponent<engine::Camera>();
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w.engine, "Canvas");
  engine::GameObject* band = w.engine.CreateGameObject("Band", &canvas->transform());
  auto* rect = band->AddComponent<engine::ui::RectTransform>();
  rect->SetAnchors({0.f, 0.42f}, {1.f, 0.5f});
  rect->SetSizeDelta({0.f, 0.f});
  band->AddComponent<engine::ui::Text>()->SetText("Light every target");
  StageWireManager* m = Lattice(kDt, WireTemplate());

  const auto crossings = [&] {
    const std::vector<engine::ui::Rect> text{rect->screenRect()};
    int n = 0;
    for (const auto& ref : m->stageWires()) {
      StageWire* wire = ref.Get();
      if (!wire->gameObject()->activeSelf()) continue;
      const engine::LineRenderer* line = wire->lineRenderer();
      n += StageWireManager::CrossesAny(*camera, wire->transform().TransformPoint(line->GetPosition(0)),
                                        wire->transform().TransformPoint(line->GetPosition(1)), text);
    }
    return n;
  };
  ASSERT_GT(rect->screenRect().height, 50.f);
  int worst = 0;
  for (int i = 0; i < 300; ++i) {
    w.engine.Step(kDt);
    worst = std::max(worst, crossings());
  }
  EXPECT_EQ(worst, 0);
  EXPECT_GT(m->requestCount(), 25) << "streaks still run where the text is not";

  // A quarter turn round the lattice: streaks that now cross the text end
  // on the next frame, and none crosses it after.
  camObject->transform().SetPosition({-16.f, 0.f, 0.f});
  camObject->transform().SetRotation(engine::Math::LookRotation({1.f, 0.f, 0.f}));
  w.engine.Step(kDt);
  for (int i = 0; i < 120; ++i) {
    w.engine.Step(kDt);
    worst = std::max(worst, crossings());
  }
  EXPECT_EQ(worst, 0);
}

TEST(WireCrossing, ASegmentCrossesARectangleOnScreenOrWhenItReachesBehindTheCamera) {
  testing_support::World w;
  engine::GameObject* camObject = w.engine.CreateGameObject("Main Camera");
  camObject->transform().SetPosition({0.f, 0.f, -10.f});
  auto* camera = camObject->AddComponent<engine::Camera>();
  const engine::Vector3 centre = camera->WorldToScreenPoint({0.f, 0.f, 0.f});
  const std::vector<engine::ui::Rect> box{{centre.x - 20.f, centre.y - 20.f, 40.f, 40.f}};
  struct Case {
    Vector3 a, b;
    bool crosses;
  };
  const Case cases[] = {
      {{-3, 0, 0}, {3, 0, 0}, true},       // straight through
      {{-3, 2, 0}, {3, 2, 0}, false},      // passes above
      {{0, 0, 0}, {0, 0, 0.1f}, true},     // starts inside
      {{-3, -3, 0}, {3, 3, 0}, true},      // diagonal through the middle
      {{2, -3, 0}, {3, 3, 0}, false},      // diagonal off to the side
      {{0, 3, -20}, {0, 3, 0}, true},      // reaches behind the camera
  };
  for (const Case& c : cases)
    EXPECT_EQ(StageWireManager::CrossesAny(*camera, c.a, c.b, box), c.crosses)
        << c.a.x << "," << c.a.y << "," << c.a.z << " - " << c.b.x << "," << c.b.y << "," << c.b.z;
  EXPECT_FALSE(StageWireManager::CrossesAny(*camera, {-3, 0, 0}, {3, 0, 0}, {})) << "no text, nothing to cross";
}

}  // namespace
