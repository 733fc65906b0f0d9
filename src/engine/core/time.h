// Frame clock of the current engine, and the seedable random source.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

struct Clock {
  float deltaTime = 0.f;   // seconds of the current frame
  double time = 0.0;       // seconds since start, at the start of this frame
  int64_t frameCount = 0;
  int targetFrameRate = -1;  // -1: as fast as the display allows
  int vSyncCount = 1;
};

namespace Time {
float deltaTime();
float time();
int64_t frameCount();
int targetFrameRate();
void SetTargetFrameRate(int fps);
int vSyncCount();
void SetVSyncCount(int count);
}  // namespace Time

class RandomSource {
 public:
  explicit RandomSource(uint32_t seed = 5489u) : m_gen(seed) {}
  void InitState(uint32_t seed) { m_gen.seed(seed); }
  // Both bounds included.
  float Range(float min, float max);
  // `max` excluded; answers `min` when the range is empty.
  int Range(int min, int max);
  // In [0, 1], both included.
  float value() { return Range(0.f, 1.f); }

 private:
  std::mt19937 m_gen;
};

// Facade over the current engine's random source.
namespace Random {
void InitState(uint32_t seed);
float Range(float min, float max);
int Range(int min, int max);
float value();
}  // namespace Random

}  // namespace engine
