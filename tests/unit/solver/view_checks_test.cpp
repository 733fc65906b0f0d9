// The starting-view checks: framing on both screen shapes, tap areas and
// the spacing of objects on screen, each naming what is at fault.
#include "solver/view_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "content/game_scene.h"
#include "engine/render/camera.h"
#include "game/camera/camera_manager.h"
#include "solver_fixture.h"

namespace solver_test {
namespace {

using solver::CheckCentreSpacing;
using solver::CheckFraming;
using solver::CheckTapAreas;

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// A launcher, a turning mirror and a target, six units across.
Stage Small() { return Stage().Launcher({-2, 0, 0}, 90.f).Rotate({2, 0, 0}, REFLECTOR, Yaw(225)).Focus({2, 0, 4}); }

TEST(ViewChecks, TheStartViewIsTheGameCamerasOnEachScreenShape) {
  solver::StageWorld world;
  ASSERT_TRUE(world.Load(Small().Camera(PlayerCameraTypes::MIDDLE, {30, 45, 0}).Build()));
  for (const solver::ScreenShape& shape : {solver::kLandscapeScreen, solver::kPortraitScreen}) {
    SCOPED_TRACE(shape.name);
    ASSERT_TRUE(solver::PlaceStartViewOn(world, shape));
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->pixelWidth(), shape.width);
    EXPECT_NEAR(cam->fieldOfView(), CameraManager::FieldOfViewFor(60.f, shape.width, shape.height), 1e-4f);
    // At the middle class's distance, from 30 degrees up and 45 round.
    EXPECT_NEAR(glm::length(cam->transform().position()), content::kCameraDistances[PlayerCameraTypes::MIDDLE], 1e-3f);
    EXPECT_GT(cam->transform().position().y, 0.f);
  }
}

TEST(ViewChecks, FramingNamesWhatIsCutOffAndAViewThatIsTooFar) {
  struct Case {
    const char* name;
    std::shared_ptr<StageData> stage;
    const char* expected;  // part of one problem; empty: none
  };
  const std::vector<Case> cases = {
      {"close and whole", Small().Camera(PlayerCameraTypes::NEAR, {20, 0, 0}).Build(), ""},
      {"far away", Small().Camera(PlayerCameraTypes::VERY_FAR, {20, 0, 0}).Build(),
       "frames the arrangement too small on a portrait screen"},
      {"a block off to the side", Small().Camera(PlayerCameraTypes::NEAR, {20, 0, 0}).Block({14, 0, 0}).Build(),
       "BLOCK at (14, 0, 0) is cut off by the starting view on a portrait screen"},
      {"a block off the top in landscape", Small().Camera(PlayerCameraTypes::NEAR, {0, 0, 0}).Block({0, 7, 0}).Build(),
       "BLOCK at (0, 7, 0) is cut off by the starting view on a landscape screen"},
  };
  solver::StageWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(world.Load(c.stage));
    const std::string problems = Joined(CheckFraming(world));
    if (*c.expected == '\0')
      EXPECT_EQ(problems, "");
    else
      EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
  }
}

TEST(ViewChecks, TapAreasShrinkWithDistanceAndAreReportedByCarrier) {
  solver::StageWorld world;
  float previous = 1e9f;
  for (auto type : {PlayerCameraTypes::NEAR, PlayerCameraTypes::MIDDLE, PlayerCameraTypes::FAR,
                    PlayerCameraTypes::VERY_FAR}) {
    ASSERT_TRUE(world.Load(Small().Camera(type, {20, 0, 0}).Build()));
    solver::StageSolver solver(world);
    const auto areas = solver::MeasureTapAreas(world, solver);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].carrier, solver.carriers()[0].carrier);
    EXPECT_LT(areas[0].side, previous) << type;
    EXPECT_GE(areas[0].area, areas[0].side * areas[0].side) << type;
    previous = areas[0].side;
  }
  // From the farthest class: just large enough for a finger of that
  // size, a pixel too small for a larger one.
  solver::StageSolver solver(world);
  EXPECT_EQ(Joined(CheckTapAreas(world, solver, {.minTapSide = previous})), "");
  const std::string problems = Joined(CheckTapAreas(world, solver, {.minTapSide = previous + 1.f}));
  EXPECT_NE(problems.find("ROTATE_CONTAINER 0 (ROTATE_CONTAINER at (2, 0, 0)) offers a tap area of " +
                          std::to_string(static_cast<int>(previous)) + "x"),
            std::string::npos)
      << problems;
}

TEST(ViewChecks, ObjectsInLineWithTheViewAreTooCloseOnScreen) {
  solver::StageWorld world;
  // Looking straight along +z: each target hides right in front of, or
  // behind, what stands in line with it.
  ASSERT_TRUE(
      world.Load(Small().Camera(PlayerCameraTypes::MIDDLE, {0, 0, 0}).Block({0, 0, 4}).Focus({0, 0, -4}).Build()));
  const std::string problems = Joined(CheckCentreSpacing(world));
  EXPECT_NE(problems.find("BLOCK at (0, 0, 4) and FOCUS at (0, 0, -4) are 0 px apart"), std::string::npos)
      << problems;
  EXPECT_NE(problems.find("FOCUS at (2, 0, 4) and REFLECTOR at (2, 0, 0) are"), std::string::npos) << problems;
  // The carrier's centre is its mirror's: only the mirror counts.
  EXPECT_EQ(problems.find("ROTATE_CONTAINER"), std::string::npos) << problems;
  // Seen from above they stand apart.
  ASSERT_TRUE(
      world.Load(Small().Camera(PlayerCameraTypes::MIDDLE, {60, 0, 0}).Block({0, 0, 4}).Focus({0, 0, -4}).Build()));
  EXPECT_EQ(Joined(CheckCentreSpacing(world)), "");
}

}  // namespace
}  // namespace solver_test
