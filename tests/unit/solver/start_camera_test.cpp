// Choosing and writing a stage's starting camera.
#include "solver/start_camera.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/stage/stage_io.h"
#include "solver_fixture.h"
#include "support/temp_dir.h"

namespace solver_test {
namespace {

using solver::StartCamera;

// A launcher, a turning mirror and a target, six units across.
Stage Small() { return Stage().Launcher({-2, 0, 0}, 90.f).Rotate({2, 0, 0}, REFLECTOR, Yaw(225)).Focus({2, 0, 4}); }

// Each case goes through the same steps: prove that the camera fails, fit it, then check again and
// compare the answer with the stage's data.
TEST(StartCamera, AFailingCameraIsReplacedByAPassingOneNearTheDesignersAngles) {
  struct Case {
    const char* name;
    PlayerCameraTypes::CAMERA_DISTANCE_TYPE type;
    Vector3 rotate;
    bool wide;  // with blocks reaching out to either side
  };
  const Case cases[] = {
      {"too far to tap", PlayerCameraTypes::VERY_FAR, {45, 30, 0}, false},
      {"too close to see it all", PlayerCameraTypes::NEAR, {30, 0, 0}, true},
      {"looking along the row", PlayerCameraTypes::MIDDLE, {0, 0, 0}, false},
  };
  solver::StageWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fitting writes into the loaded stage, so every case builds a new one and starts from its own
    // camera.
    Stage stage = Small().Camera(c.type, c.rotate);
    // The two blocks stretch the stage to 12 units along x and 8 along z, too much for the near
    // camera.
    if (c.wide) stage.Block({-6, 0, -4}).Block({6, 0, 4});
    ASSERT_TRUE(world.Load(stage.Build()));
    solver::StageSolver solver(world);
    // The camera is judged together with the taps of the solution. Here that is one tap on carrier
    // 0, turning the mirror from 225 to 315 so that the beam along +x leaves along +z to the
    // target.
    const std::vector<int> taps = solver::StageSolver::TapOrder(solver.Solve());
    ASSERT_FALSE(solver::CheckStartCamera(world, solver, taps).empty()) << "the case must start failing";
    const auto left = solver::FitStartCamera(world, solver, taps);
    // The list holds the failures that remain. `front()` is evaluated only when the expectation
    // fails, so it never runs on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
    const StartCamera fitted = solver::CurrentStartCamera(world);
    EXPECT_FALSE(fitted == (StartCamera{c.type, c.rotate}));
    // What it answers is what the checks now find, on the stage's own data.
    EXPECT_TRUE(solver::CheckStartCamera(world, solver, taps).empty());
    EXPECT_EQ(world.stage()->cameraType, fitted.type);
    EXPECT_EQ(world.stage()->rotate, fitted.rotate);
  }
}

TEST(StartCamera, APassingCameraIsKept) {
  solver::StageWorld world;
  ASSERT_TRUE(world.Load(Small().Camera(PlayerCameraTypes::MIDDLE, {0, 0, 0}).Build()));
  solver::StageSolver solver(world);
  const std::vector<int> taps = solver::StageSolver::TapOrder(solver.Solve());
  // The first fit may still move the camera; what the test pins down is that fitting its result
  // again changes nothing.
  ASSERT_TRUE(solver::FitStartCamera(world, solver, taps).empty());
  const StartCamera fitted = solver::CurrentStartCamera(world);
  // Loaded afresh with the fitted camera, the search has nothing to change.
  ASSERT_TRUE(world.Load(Small().Camera(fitted.type, fitted.rotate).Build()));
  // A solver refers to the objects of the stage that was loaded when it was made, so the reload
  // calls for a new one. The taps stay valid because the layout is the same.
  solver::StageSolver again(world);
  EXPECT_TRUE(solver::FitStartCamera(world, again, taps).empty());
  EXPECT_TRUE(solver::CurrentStartCamera(world) == fitted);
}

TEST(StartCamera, WritingChangesOnlyTheCameraFieldsOfTheFile) {
  testing_support::TempDir dir("glintmaze-start-camera-");
  ASSERT_TRUE(dir.ok());
  const auto original = Small().Camera(PlayerCameraTypes::FAR, {45, 130, 0}).Build();
  const std::string text = StageLoader::SaveToString(*original, "test").value();
  const auto file = dir.path() / "stage.asset";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the file
  // is rewritten.
  std::ofstream(file) << text;

  std::string why;
  ASSERT_TRUE(solver::WriteStartCamera(file, {PlayerCameraTypes::MIDDLE, {30, 302.5f, 0}}, why)) << why;
  // Kept until the end, where it must differ from the original. Otherwise a write that did nothing
  // would pass the byte comparison.
  const std::string written = testing_support::ReadAll(file);
  const auto loaded = StageLoader::LoadFromFile(file);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->cameraType, PlayerCameraTypes::MIDDLE);
  // 302.5 has an exact float value, so it can be compared for equality after the trip through
  // text.
  EXPECT_EQ(loaded->rotate, Vector3(30, 302.5f, 0));
  // Put back, the rest is byte for byte what it was.
  ASSERT_TRUE(solver::WriteStartCamera(file, {PlayerCameraTypes::FAR, {45, 130, 0}}, why)) << why;
  EXPECT_EQ(testing_support::ReadAll(file), text);
  EXPECT_NE(written, text);

  // Valid JSON without camera fields must be refused with that exact reason, while a missing file
  // needs only some reason.
  std::ofstream(dir.path() / "other.json") << "{\"level\": []}";
  EXPECT_FALSE(solver::WriteStartCamera(dir.path() / "other.json", {}, why));
  EXPECT_EQ(why, "no camera fields");
  EXPECT_FALSE(solver::WriteStartCamera(dir.path() / "missing.asset", {}, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace solver_test
