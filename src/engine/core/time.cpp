/*
 * Forwards the free Time and Random functions to the clock and generator of the current engine,
 * looked up anew on each call. Without an engine, clock reads return fixed defaults, clock writes
 * are dropped, and random draws come from a local generator.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

float RandomSource::Range(float min, float max) {
  // Written as a negation so that a NaN bound also returns min.
  if (!(max > min)) return min;
  // Draw on a 24-bit grid so both ends come up.
  const uint32_t k = std::uniform_int_distribution<uint32_t>(0, 1u << 24)(m_gen);
  // A float holds integers up to 2^24 exactly, so k = 2^24 gives a ratio of exactly 1. For
  // Range(2, 6), k = 2^23 gives 4.
  return min + (max - min) * (static_cast<float>(k) / static_cast<float>(1u << 24));
}

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both its bounds, hence max - 1: Range(0, 3) draws 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(m_gen);
}

namespace {
Clock* CurrentClock() {
  Engine* e = Engine::Current();
  return e ? &e->clock() : nullptr;
}
RandomSource& CurrentRandom() {
  // Static, so a seed set without an engine carries over to later draws made without one.
  static RandomSource fallback;
  Engine* e = Engine::Current();
  return e ? e->random() : fallback;
}
}  // namespace

namespace Time {
float deltaTime() { auto* c = CurrentClock(); return c ? c->deltaTime : 0.f; }
float time() { auto* c = CurrentClock(); return c ? static_cast<float>(c->time) : 0.f; }
int64_t frameCount() { auto* c = CurrentClock(); return c ? c->frameCount : 0; }
int targetFrameRate() { auto* c = CurrentClock(); return c ? c->targetFrameRate : -1; }
void SetTargetFrameRate(int fps) { if (auto* c = CurrentClock()) c->targetFrameRate = fps; }
int vSyncCount() { auto* c = CurrentClock(); return c ? c->vSyncCount : 0; }
void SetVSyncCount(int count) { if (auto* c = CurrentClock()) c->vSyncCount = count; }
}  // namespace Time

namespace Random {
void InitState(uint32_t seed) { CurrentRandom().InitState(seed); }
float Range(float min, float max) { return CurrentRandom().Range(min, max); }
int Range(int min, int max) { return CurrentRandom().Range(min, max); }
float value() { return CurrentRandom().value(); }
}  // namespace Random

}  // namespace engine
