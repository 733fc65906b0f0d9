// The window loop's frame pacing, on a made-up clock.
#include <gtest/gtest.h>

#include "backends/sdl/frame_pacer.h"

namespace {

// Runs `frames` frames that each keep the loop busy for `busy` seconds and
// answers the average time from one frame's start to the next.
double AveragePeriod(engine::sdl::FramePacer& pacer, int frames, double busy, int fps, double& clock) {
  const double start = clock;
  for (int i = 0; i < frames; ++i) {
    clock += busy;
    clock += pacer.After(clock, busy, fps);
  }
  return (clock - start) / frames;
}

TEST(FramePacer, HoldsTheTargetRateWhenTheSwapDoesNotWait) {
  engine::sdl::FramePacer pacer;
  double clock = 100.0;
  EXPECT_NEAR(AveragePeriod(pacer, 600, 0.002, -1, clock), 1.0 / 60, 1e-4) << "unset means 60";
  EXPECT_NEAR(AveragePeriod(pacer, 600, 0.002, 30, clock), 1.0 / 30, 1e-4);
  EXPECT_NEAR(AveragePeriod(pacer, 600, 0.010, 60, clock), 1.0 / 60, 1e-4);
}

TEST(FramePacer, AddsNothingToFramesThatFillTheirPeriod) {
  engine::sdl::FramePacer pacer;
  double clock = 0.0;
  // A vsync'd swap (or heavy work) already takes the whole frame.
  AveragePeriod(pacer, 60, 1.0 / 60, 60, clock);
  EXPECT_EQ(pacer.After(clock, 1.0 / 60, 60), 0.0);
  EXPECT_NEAR(AveragePeriod(pacer, 120, 0.020, 60, clock), 0.020, 1e-9) << "a slow game is not slowed further";
}

TEST(FramePacer, AHitchDoesNotBringABurstOfFrames) {
  engine::sdl::FramePacer pacer;
  double clock = 0.0;
  AveragePeriod(pacer, 100, 0.002, 60, clock);
  clock += 0.5;  // the window was dragged
  const double sleep = pacer.After(clock, 0.002, 60);
  EXPECT_EQ(sleep, 0.0);
  // From there the schedule starts again at the normal rate.
  clock += 0.002;
  EXPECT_NEAR(pacer.After(clock, 0.002, 60), 1.0 / 60 - 0.002, 1e-9);
}

}  // namespace
