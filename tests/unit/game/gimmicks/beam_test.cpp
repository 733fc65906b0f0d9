// The beam: segment growth frame by frame, the trace's hits, sparks and
// reflections, and what happens when the path changes under a beam.
#include <gtest/gtest.h>

#include <cmath>

#include "support/alloc_counter.h"
#include "unit/game/gimmicks/gimmick_fixture.h"

namespace gimmick_test {
namespace {

using BeamTest = GimmickTest;

constexpr float kTol = 1e-4f;
const Vector3 kForward(0.f, 0.f, 1.f);
const Vector3 kRight(1.f, 0.f, 0.f);

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// A mirror whose face the beam from the origin along +z meets `dist` units
// out, turning it to +x.
Reflector* MirrorAt(GimmickTest& t, float dist) {
  return t.AddMirror({0.f, 0.f, dist + kFaceHalf * std::sqrt(2.f)}, kForward, kRight);
}

TEST_F(BeamTest, GrowsFrameByFrameToTheMirrorThenStartsTheNextSegment) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  MirrorAt(*this, 4.f);

  Step();  // the first late update only switches to LAUNCH
  EXPECT_EQ(l->State(), LaserLauncher::LAUNCH);
  EXPECT_EQ(SegmentsOn(l), 0);

  Step();  // first trace: the segment is placed and may grow 4 units
  ASSERT_TRUE(SegmentOn(l, 0));
  EXPECT_FLOAT_EQ(Segment(l, 0)->Length(), 0.f);
  EXPECT_NEAR(Segment(l, 0)->MaxLength(), 4.f, kTol);
  EXPECT_FALSE(SparkOn(l, 0));

  const float expected[] = {kStep, 2.f * kStep, 4.f};
  for (int frame = 0; frame < 3; ++frame) {
    Step();
    SCOPED_TRACE(frame);
    EXPECT_NEAR(Segment(l, 0)->Length(), expected[frame], kTol);
    EXPECT_NEAR(DrawnLength(l, 0), expected[frame], kTol);
    // Until this frame's growth reached the mirror nothing follows.
    EXPECT_EQ(SparkOn(l, 0), frame == 2);
    EXPECT_EQ(SegmentOn(l, 1), frame == 2);
  }

  // The spark sits on the face, lifted along its normal.
  const Vector3 n = glm::normalize(Vector3(1.f, 0.f, -1.f));
  ExpectNear(Spark(l, 0)->transform().position(), Vector3(0.f, 0.f, 4.f) + n * 0.0001f);
  ExpectNear(Spark(l, 0)->transform().forward(), n);
  // The second segment starts at the hit point, turned to +x, at length 0.
  ExpectNear(Segment(l, 1)->transform().position(), {0.f, 0.f, 4.f});
  ExpectNear(Segment(l, 1)->transform().forward(), kRight);
  EXPECT_FLOAT_EQ(Segment(l, 1)->Length(), 0.f);

  Step();
  EXPECT_NEAR(Segment(l, 1)->Length(), kStep, kTol);
  EXPECT_NEAR(Segment(l, 0)->Length(), 4.f, kTol);
}

TEST_F(BeamTest, AMissGrowsToTheMaximumLengthInOneSecondWithoutSpark) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, {0.f, 1.f, 0.f});
  Step(2);
  Step(59);
  EXPECT_NEAR(Segment(l, 0)->Length(), 59.f * kStep, 1e-3f);
  Step();
  // A second of growth, to float rounding; never past the maximum.
  EXPECT_NEAR(Segment(l, 0)->Length(), 100.f, 1e-3f);
  EXPECT_LE(Segment(l, 0)->Length(), 100.f);
  Step(10);
  EXPECT_FLOAT_EQ(Segment(l, 0)->Length(), 100.f);
  EXPECT_FLOAT_EQ(DrawnLength(l, 0), 100.f);
  EXPECT_EQ(SegmentsOn(l), 1);
  EXPECT_EQ(SparksOn(l), 0);
}

TEST_F(BeamTest, TheSegmentStartsAtTheLaunchPointsWorldPlacement) {
  launcherTpl->transform().Find("LaunchPoint")->SetLocalPosition({0.f, 0.5f, 0.25f});
  LaserLauncher* l = AddLauncher({3.f, 0.f, 0.f}, kRight);
  Step(3);
  // Yawed to +x: local +z becomes world +x.
  ExpectNear(Segment(l, 0)->transform().position(), {3.25f, 0.5f, 0.f});
  ExpectNear(Segment(l, 0)->transform().forward(), kRight);
  ExpectNear(Segment(l, 0)->lineRenderer()->GetWorldPosition(1), {3.25f + kStep, 0.5f, 0.f});
}

TEST_F(BeamTest, AnObjectIsToldOfTheHitOnEveryFrameTheSegmentIsFullAndNotBefore) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  Probe* p = AddProbe({0.f, 0.f, 5.f});  // face at 4.5: three frames of growth

  Step(4);
  EXPECT_EQ(p->hits, 0) << "a still-growing segment hits nothing";
  EXPECT_FALSE(SparkOn(l, 0));
  Step();
  EXPECT_EQ(p->hits, 1);
  EXPECT_EQ(p->lastHitBy, l);
  EXPECT_TRUE(SparkOn(l, 0));
  EXPECT_NEAR(Segment(l, 0)->Length(), 4.5f, kTol);
  Step(3);
  EXPECT_EQ(p->hits, 4);
}

// N segments make at most N - 1 reflections: the N-th mirror reached shows
// its spark and the beam stops there.
TEST_F(BeamTest, TheSegmentCountBoundsTheChain) {
  struct Case {
    int segments;
    int mirrorsReached;
    bool probeHit;
  };
  for (const Case c : {Case{1, 1, false}, Case{2, 2, false}, Case{3, 3, false}, Case{4, 3, true}}) {
    SCOPED_TRACE(c.segments);
    launcherSettings->SetLaserCount(c.segments);
    // Each case builds its zig-zag and clears it away afterwards.
    LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
    const Vector3 mirrors[] = {{0.f, 0.f, 5.f}, {5.f, 0.f, 5.f}, {5.f, 0.f, 10.f}};
    std::vector<engine::GameObject*> placed{l->gameObject()};
    placed.push_back(AddMirror(mirrors[0], kForward, kRight)->gameObject());
    placed.push_back(AddMirror(mirrors[1], kRight, kForward)->gameObject());
    placed.push_back(AddMirror(mirrors[2], kForward, kRight)->gameObject());
    Probe* p = AddProbe({10.f, 0.f, 10.f});
    placed.push_back(p->gameObject());

    Step(2 + 60);
    ASSERT_EQ(l->Lasers().size(), static_cast<size_t>(c.segments));
    EXPECT_EQ(SegmentsOn(l), c.segments);
    EXPECT_EQ(SparksOn(l), c.segments);
    EXPECT_EQ(p->hits > 0, c.probeHit);
    if (!c.probeHit) {
      // The last spark shows on the last mirror reached.
      const Vector3 last = Spark(l, static_cast<size_t>(c.segments - 1))->transform().position();
      // (each face's half thickness shifts the path a little)
      EXPECT_LT(glm::distance(last, mirrors[c.mirrorsReached - 1]), 0.1f);
    }
    for (engine::GameObject* o : placed) e.Destroy(o);
    Step();
  }
}

TEST_F(BeamTest, AnObstacleMovedInCutsTheBeamAndTakenOutLetsItRegrow) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  MirrorAt(*this, 4.f);
  Probe* p = AddProbe({6.f, 0.f, 4.f});
  engine::GameObject* block = AddBlock({0.f, 50.f, 0.f});
  Step(30);
  ASSERT_EQ(SegmentsOn(l), 2);
  ASSERT_EQ(SparksOn(l), 2);
  ASSERT_GT(p->hits, 0);

  block->transform().SetPosition({0.f, 0.f, 2.f});  // face at 1.5
  const int hitsBefore = p->hits;
  Step();
  // The first trace that meets the block stops there with a spark...
  EXPECT_TRUE(SparkOn(l, 0));
  EXPECT_NEAR(Spark(l, 0)->transform().position().z, 1.5f, 1e-3f);
  EXPECT_FALSE(SegmentOn(l, 1));
  EXPECT_FALSE(SparkOn(l, 1));
  EXPECT_EQ(p->hits, hitsBefore);
  // ...while the segment is drawn at the shorter distance from the next frame.
  EXPECT_NEAR(Segment(l, 0)->Length(), 4.f, kTol);
  EXPECT_NEAR(Segment(l, 0)->MaxLength(), 1.5f, kTol);
  Step();
  EXPECT_NEAR(Segment(l, 0)->Length(), 1.5f, kTol);
  EXPECT_FLOAT_EQ(Segment(l, 1)->Length(), 0.f) << "the vanished segment is reset";
  EXPECT_EQ(p->hits, hitsBefore);

  block->transform().SetPosition({0.f, 50.f, 0.f});
  const float regrow[] = {1.5f, 1.5f + kStep, 4.f};
  for (int frame = 0; frame < 3; ++frame) {
    Step();
    SCOPED_TRACE(frame);
    EXPECT_NEAR(Segment(l, 0)->Length(), regrow[frame], kTol);
    // No spark at its end and nothing after it until it reaches the mirror.
    EXPECT_EQ(SparkOn(l, 0), frame == 2);
    EXPECT_EQ(SegmentOn(l, 1), frame == 2);
  }
  EXPECT_EQ(p->hits, hitsBefore);
}

TEST_F(BeamTest, ACarrierMoveSwitchesTheBeamOffAndItRegrowsFromZero) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  MirrorAt(*this, 4.f);
  Probe* p = AddProbe({6.f, 0.f, 4.f});
  Step(30);
  ASSERT_EQ(SegmentsOn(l), 2);

  l->OnStartDriveContainer();
  EXPECT_FALSE(l->IsLaunchedLaser());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(Segment(l, i)->Length(), 0.f);
    EXPECT_FLOAT_EQ(DrawnLength(l, i), 0.f);
  }
  const int hits = p->hits;
  Step();
  EXPECT_EQ(SegmentsOn(l), 0);
  EXPECT_EQ(SparksOn(l), 0);
  Step(20);
  EXPECT_EQ(SegmentsOn(l), 0);
  EXPECT_EQ(SparksOn(l), 0);
  EXPECT_EQ(p->hits, hits);

  l->OnEndDriveContainer();
  Step();
  EXPECT_TRUE(SegmentOn(l, 0));
  EXPECT_FLOAT_EQ(Segment(l, 0)->Length(), 0.f);
  Step();
  EXPECT_NEAR(Segment(l, 0)->Length(), kStep, kTol);
}

TEST_F(BeamTest, ASegmentDestroyedFromOutsideEndsTheChain) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  MirrorAt(*this, 4.f);
  AddProbe({6.f, 0.f, 4.f});
  Step(30);
  ASSERT_TRUE(SparkOn(l, 1));
  e.Destroy(Segment(l, 1)->gameObject());
  Step(2);
  EXPECT_EQ(l->Lasers()[1].Get(), nullptr);
  EXPECT_TRUE(SegmentOn(l, 0));
  EXPECT_TRUE(SparkOn(l, 0));
  EXPECT_FALSE(SparkOn(l, 1));
}

TEST_F(BeamTest, ASteadyFrameOfTracingAllocatesNothing) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  MirrorAt(*this, 4.f);
  AddProbe({6.f, 0.f, 4.f});
  engine::GameObject* block = AddBlock({0.f, 50.f, 0.f});
  Step(30);
  ASSERT_EQ(SegmentsOn(l), 2);

  testing_support::AllocationCount count;
  for (int frame = 0; frame < 120; ++frame) {
    // Cut and restore the beam now and then, so segments switch on and off.
    if (frame == 20) block->transform().SetPosition({0.f, 0.f, 2.f});
    if (frame == 40) block->transform().SetPosition({0.f, 50.f, 0.f});
    e.Step(kFrame);
  }
  EXPECT_EQ(count.Stop(), 0);
  EXPECT_EQ(SegmentsOn(l), 2);
}

}  // namespace
}  // namespace gimmick_test
