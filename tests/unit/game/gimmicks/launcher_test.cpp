// The launcher: its set-up from the colour's templates, its state machine,
// its glow, and what it does with a bad colour or missing settings.
#include <gtest/gtest.h>

#include <string>

#include "unit/game/gimmicks/gimmick_fixture.h"

namespace gimmick_test {
namespace {

using LauncherTest = GimmickTest;

const Vector3 kForward(0.f, 0.f, 1.f);
const Vector3 kUp(0.f, 1.f, 0.f);

Color Emissive(const LaserLauncher* l) {
  return l->gameObject()->GetComponent<engine::MeshRenderer>()->material()->GetColor("_EmissiveColor");
}

void ExpectColor(const Color& actual, const Color& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tol);
  EXPECT_NEAR(actual.g, expected.g, tol);
  EXPECT_NEAR(actual.b, expected.b, tol);
  EXPECT_NEAR(actual.a, expected.a, tol);
}

TEST_F(LauncherTest, EveryColourBuildsItsOwnSegmentsAndSparks) {
  launcherSettings->SetLaserCount(3);
  for (int type = 0; type < 6; ++type) {
    SCOPED_TRACE(type);
    LaserLauncher* l = AddLauncher({0, 0, 0}, kForward, type);
    EXPECT_EQ(l->LaserType(), static_cast<Laser::LASER_TYPE>(type));
    ASSERT_EQ(l->Lasers().size(), 3u);
    ASSERT_EQ(l->LaserHitSparkObjects().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(Segment(l, i)->gameObject()->name(), "Beam" + std::to_string(type));
      EXPECT_EQ(Segment(l, i)->transform().parent(), l->LaunchPoint());
      EXPECT_FALSE(SegmentOn(l, i));
      EXPECT_FLOAT_EQ(DrawnLength(l, i), 0.f);
      EXPECT_EQ(Spark(l, i)->name(), "Spark" + std::to_string(type));
      EXPECT_EQ(Spark(l, i)->transform().parent(), &l->transform());
      EXPECT_FALSE(SparkOn(l, i));
    }
    e.Destroy(l->gameObject());
    Step();
  }
}

TEST_F(LauncherTest, TheFirstLateUpdateOnlyStartsTheLauncher) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kUp);
  EXPECT_EQ(l->State(), LaserLauncher::IDLE);
  Step();
  EXPECT_EQ(l->State(), LaserLauncher::LAUNCH);
  EXPECT_EQ(SegmentsOn(l), 0);
  ExpectColor(Emissive(l), Color(0.5f, 0.5f, 0.5f));  // no glow while idle
  Step();
  EXPECT_EQ(SegmentsOn(l), 1);
  EXPECT_FLOAT_EQ(Segment(l, 0)->Length(), 0.f);
  ExpectColor(Emissive(l), Color(1.f, 0.f, 0.f));  // a red launcher's default glow
}

// The glow is (sin(time * 4) + 1) / 2 of the way from the colour's minimum
// to its maximum; alpha stays 1.
TEST_F(LauncherTest, TheGlowPulsesBetweenTheColoursPair) {
  colors->redMinEmissiveColor = Color(0.2f, 0.f, 0.f, 0.3f);
  colors->redMaxEmissiveColor = Color(1.f, 0.5f, 0.f, 0.7f);
  LaserLauncher* l = AddLauncher({0, 0, 0}, kUp, Laser::RED);

  Step(31);  // the 31st update runs at time 0.5 s: t = (sin 2 + 1) / 2 = 0.954649
  ExpectColor(l->EmissiveColor(), Color(0.963719f, 0.477324f, 0.f, 1.f));
  ExpectColor(Emissive(l), l->EmissiveColor());
  Step(30);  // at 1.0 s: t = (sin 4 + 1) / 2 = 0.121599
  ExpectColor(Emissive(l), Color(0.297279f, 0.0607995f, 0.f, 1.f));
}

TEST_F(LauncherTest, AColourOutsideTheTableMakesNoBeamAndGlowsWhite) {
  for (int type : {-1, 6, 1000}) {
    SCOPED_TRACE(type);
    engine::LogCapture log;
    LaserLauncher* l = AddLauncher({0, 0, 0}, kForward, type);
    EXPECT_EQ(log.Count("Warning - GameManager::GetLaserTemplate() - Laser Type Index is out of range..."), 1);
    EXPECT_EQ(log.Count("Warning - GameManager::GetLaserHitSparkTemplate() - Laser Type Index is out of range..."), 1);
    EXPECT_TRUE(l->Lasers().empty());
    EXPECT_TRUE(l->LaserHitSparkObjects().empty());
    Step(3);
    ExpectColor(Emissive(l), Color::White());
    l->OnStartDriveContainer();  // no segment to touch
    l->OnEndDriveContainer();
    Step();
    e.Destroy(l->gameObject());
    Step();
  }
}

TEST_F(LauncherTest, WithoutAColourTableTheGlowIsBlackWithWarnings) {
  launcherSettings->SetEnergyBoxColorTable(nullptr);
  LaserLauncher* l = AddLauncher({0, 0, 0}, kUp, Laser::GREEN);
  engine::LogCapture log;
  Step(2);
  EXPECT_EQ(log.Count("Warning - LaserLauncher::GetMaxEmissiveColor() - EnergyBoxColorTable is null..."), 1);
  EXPECT_EQ(log.Count("Warning - LaserLauncher::GetMinEmissiveColor() - EnergyBoxColorTable is null..."), 1);
  ExpectColor(Emissive(l), Color::Black());
  EXPECT_EQ(SegmentsOn(l), 1) << "the beam does not need the glow";
}

TEST_F(LauncherTest, WithoutGameManagerNoBeamIsMade) {
  engine::GameObject* obj = Place(launcherTpl, {0, 0, 0}, engine::Quaternion(1, 0, 0, 0));
  auto* l = obj->GetComponent<LaserLauncher>();
  l->Setup(nullptr, Colour(Laser::YELLOW));
  EXPECT_EQ(l->LaserType(), Laser::YELLOW);
  EXPECT_TRUE(l->Lasers().empty());
  EXPECT_TRUE(l->LaserHitSparkObjects().empty());
  Step(3);
  EXPECT_EQ(l->State(), LaserLauncher::LAUNCH);
}

// A missing record reads as a fresh one, whose int1 of 0 is red.
TEST_F(LauncherTest, WithoutARecordTheLauncherIsRedAndWarns) {
  engine::GameObject* obj = Place(launcherTpl, {0, 0, 0}, engine::Quaternion(1, 0, 0, 0));
  auto* l = obj->GetComponent<LaserLauncher>();
  engine::LogCapture log;
  l->Setup(gameMgr, nullptr);
  EXPECT_EQ(log.Count("Warning - LaserLauncher::Setup() - ObjectParam is null..."), 1);
  EXPECT_EQ(l->LaserType(), Laser::RED);
  ASSERT_EQ(l->Lasers().size(), 4u);
  EXPECT_EQ(Segment(l, 0)->gameObject()->name(), "Beam0");
}

// Setting a launcher up again replaces its beam: the old segments and sparks
// leave the world instead of staying frozen where the last trace left them.
TEST_F(LauncherTest, ASecondSetupReplacesTheBeam) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward, Laser::RED);
  AddBlock({0.f, 0.f, 3.f});
  Step(10);
  ASSERT_TRUE(SegmentOn(l, 0));
  ASSERT_TRUE(SparkOn(l, 0));
  const engine::Ref<Laser> oldSegment = l->Lasers()[0];
  const engine::Ref<engine::GameObject> oldSpark = l->LaserHitSparkObjects()[0];

  l->Setup(gameMgr, Colour(Laser::PURPLE));
  Step();
  EXPECT_EQ(oldSegment.Get(), nullptr);
  EXPECT_EQ(oldSpark.Get(), nullptr);
  EXPECT_EQ(e.Find("Beam0"), nullptr);
  EXPECT_EQ(e.Find("Spark0"), nullptr);
  ASSERT_EQ(l->Lasers().size(), 4u);
  EXPECT_EQ(Segment(l, 0)->gameObject()->name(), "Beam5");
  EXPECT_EQ(l->LaunchPoint()->childCount(), 4);
  Step(10);
  EXPECT_TRUE(SparkOn(l, 0));
}

}  // namespace
}  // namespace gimmick_test
