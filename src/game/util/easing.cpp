/*
 * Computes a value that moves from min at t = 0 to max at t = totaltime, one curve per method. An
 * Out curve is its In curve reversed in time and value, and an InOut curve runs the In shape in
 * the first half and the Out shape in the second. Nothing is clamped and totaltime is a divisor,
 * so callers keep t within 0 to totaltime and totaltime above zero. The vector overloads at the
 * end are generated from the float curves.
 */
#include "game/util/easing.h"

#include <cmath>

namespace Veltrane::Utillity {

namespace {
constexpr float kPi = engine::Math::kPi;
}

// Float curves. u = t / totaltime, d = max - min, w = t / (totaltime / 2).

float Easing::Linear(float t, float totaltime, float min, float max) { return (max - min) * t / totaltime + min; }

// Halfway from 0 to 10 this gives 10 * 0.5 * 0.5 = 2.5, where QuadOut gives 7.5.
float Easing::QuadIn(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return d * u * u + min;
}
float Easing::QuadOut(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return -d * u * (u - 2.f) + min;
}
float Easing::QuadInOut(float t, float totaltime, float min, float max) {
  const float d = max - min, w = t / (totaltime / 2.f);
  if (w < 1.f) return d / 2.f * w * w + min;
  // Here v runs from 0 to 1, while the higher powers below use w - 2, running from -1 to 0; the
  // two forms can't be swapped without changing the formula.
  const float v = w - 1.f;
  return -d / 2.f * (v * (v - 2.f) - 1.f) + min;
}

float Easing::CubicIn(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return d * u * u * u + min;
}
float Easing::CubicOut(float t, float totaltime, float min, float max) {
  // Shifted by -1 so that v climbs from -1 to 0 and v cubed + 1 from 0 to 1; halfway it is -0.125
  // + 1 = 0.875.
  const float d = max - min, v = t / totaltime - 1.f;
  return d * (v * v * v + 1.f) + min;
}
float Easing::CubicInOut(float t, float totaltime, float min, float max) {
  const float d = max - min, w = t / (totaltime / 2.f);
  if (w < 1.f) return d / 2.f * w * w * w + min;
  const float v = w - 2.f;
  return d / 2.f * (v * v * v + 2.f) + min;
}

float Easing::QuartIn(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return d * u * u * u * u + min;
}
float Easing::QuartOut(float t, float totaltime, float min, float max) {
  const float d = max - min, v = t / totaltime - 1.f;
  // An even power loses the sign of v, hence the negated form, unlike the cubic and quintic
  // curves: halfway, -(0.0625 - 1) = 0.9375 of d.
  return -d * (v * v * v * v - 1.f) + min;
}
float Easing::QuartInOut(float t, float totaltime, float min, float max) {
  const float d = max - min, w = t / (totaltime / 2.f);
  if (w < 1.f) return d / 2.f * w * w * w * w + min;
  const float v = w - 2.f;
  return -d / 2.f * (v * v * v * v - 2.f) + min;
}

float Easing::QuintIn(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return d * u * u * u * u * u + min;
}
float Easing::QuintOut(float t, float totaltime, float min, float max) {
  const float d = max - min, v = t / totaltime - 1.f;
  return d * (v * v * v * v * v + 1.f) + min;
}
float Easing::QuintInOut(float t, float totaltime, float min, float max) {
  const float d = max - min, w = t / (totaltime / 2.f);
  if (w < 1.f) return d / 2.f * w * w * w * w * w + min;
  const float v = w - 2.f;
  return d / 2.f * (v * v * v * v * v + 2.f) + min;
}

// A quarter cosine wave: at u = 2/3 the cosine is 0.5, so half of d is covered.
float Easing::SineIn(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return -d * std::cos(u * (kPi / 2.f)) + d + min;
}
float Easing::SineOut(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return d * std::sin(u * (kPi / 2.f)) + min;
}
float Easing::SineInOut(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return -d / 2.f * (std::cos(kPi * u) - 1.f) + min;
}

float Easing::ExpIn(float t, float totaltime, float min, float max) {
  // The power of two never reaches zero: at t = 0 it is still 1/1024, so without this the curve
  // would start d / 1024 off min. ExpOut has the same gap at its end.
  if (t == 0.f) return min;
  const float d = max - min, u = t / totaltime;
  return d * std::exp2(10.f * (u - 1.f)) + min;
}
float Easing::ExpOut(float t, float totaltime, float min, float max) {
  if (t == totaltime) return max;
  const float d = max - min, u = t / totaltime;
  return d * (1.f - std::exp2(-10.f * u)) + min;
}
float Easing::ExpInOut(float t, float totaltime, float min, float max) {
  if (t == 0.f) return min;
  if (t == totaltime) return max;
  const float d = max - min, w = t / (totaltime / 2.f);
  if (w < 1.f) return d / 2.f * std::exp2(10.f * (w - 1.f)) + min;
  return d / 2.f * (2.f - std::exp2(-10.f * (w - 1.f))) + min;
}

// Follows a quarter circle: u = 0.6 gives 1 - sqrt(0.64) = 0.2 of d. Past totaltime the root's
// argument turns negative and the result is NaN.
float Easing::CircIn(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  return -d * (std::sqrt(1.f - u * u) - 1.f) + min;
}
float Easing::CircOut(float t, float totaltime, float min, float max) {
  const float d = max - min, v = t / totaltime - 1.f;
  return d * std::sqrt(1.f - v * v) + min;
}
float Easing::CircInOut(float t, float totaltime, float min, float max) {
  const float d = max - min, w = t / (totaltime / 2.f);
  if (w < 1.f) return -d / 2.f * (std::sqrt(1.f - w * w) - 1.f) + min;
  const float v = w - 2.f;
  return d / 2.f * (std::sqrt(1.f - v * v) + 1.f) + min;
}

float Easing::ElasticIn(float t, float totaltime, float min, float max) {
  const float u = t / totaltime;
  if (u == 0.f) return min;
  if (u == 1.f) return max;
  // p is the wave's period, 0.3 of the duration, and q a quarter of it. The shift by q puts the
  // sine at -1 when v reaches 0, so the wave arrives at min + d just as its growing amplitude
  // reaches d.
  const float d = max - min, p = 0.3f * totaltime, q = p / 4.f, v = u - 1.f;
  return min - d * std::exp2(10.f * v) * std::sin((v * totaltime - q) * (2.f * kPi) / p);
}
float Easing::ElasticOut(float t, float totaltime, float min, float max) {
  const float u = t / totaltime;
  if (u == 0.f) return min;
  if (u == 1.f) return max;
  const float d = max - min, p = 0.3f * totaltime, q = p / 4.f;
  return d * std::exp2(-10.f * u) * std::sin((u * totaltime - q) * (2.f * kPi) / p) + d + min;
}
float Easing::ElasticInOut(float t, float totaltime, float min, float max) {
  const float w = t / (totaltime / 2.f);
  if (w == 0.f) return min;
  if (w == 2.f) return max;
  // v covers two units over the whole duration, so a period of 0.45 here lasts 0.225 of totaltime.
  // At w = 1 the wave is -1 and both branches give min + d / 2.
  const float d = max - min, p = 0.45f * totaltime, q = p / 4.f, v = w - 1.f;
  const float wave = std::sin((v * totaltime - q) * (2.f * kPi) / p);
  if (w < 1.f) return min - d / 2.f * std::exp2(10.f * v) * wave;
  return d / 2.f * std::exp2(-10.f * v) * wave + d + min;
}

// s sets how far the curve first backs away from min: with s = 2, halfway gives 0.25 * (1.5 - 2) =
// -0.125 of d. With s = 0 it equals CubicIn.
float Easing::BackIn(float t, float totaltime, float min, float max, float s) {
  const float d = max - min, u = t / totaltime;
  return d * u * u * ((s + 1.f) * u - s) + min;
}
float Easing::BackOut(float t, float totaltime, float min, float max, float s) {
  const float d = max - min, v = t / totaltime - 1.f;
  return d * (v * v * ((s + 1.f) * v + s) + 1.f) + min;
}
float Easing::BackInOut(float t, float totaltime, float min, float max, float s) {
  // Each half spans just d / 2, so s is enlarged to keep the overshoot about as deep as in BackIn;
  // for s = 1.7 both are near a tenth of d.
  const float d = max - min, w = t / (totaltime / 2.f), k = s * 1.525f;
  if (w < 1.f) return d / 2.f * w * w * ((k + 1.f) * w - k) + min;
  const float v = w - 2.f;
  return d / 2.f * (v * v * ((k + 1.f) * v + k) + 2.f) + min;
}

// Four parabolas that meet at max. 7.5625 is 2.75 squared, so the first reaches 1 at u = 1 / 2.75;
// each later one is centred on its own v = 0 and dips to 0.75, 0.9375 and 0.984375 of d. At u =
// 0.5, v is about -0.045 and the result 0.765625 of d. Changing one constant alone breaks the
// joins.
float Easing::BounceOut(float t, float totaltime, float min, float max) {
  const float d = max - min, u = t / totaltime;
  if (u < 1.f / 2.75f) return d * (7.5625f * u * u) + min;
  if (u < 2.f / 2.75f) {
    const float v = u - 1.5f / 2.75f;
    return d * (7.5625f * v * v + 0.75f) + min;
  }
  if (u < 2.5f / 2.75f) {
    const float v = u - 2.25f / 2.75f;
    return d * (7.5625f * v * v + 0.9375f) + min;
  }
  const float v = u - 2.625f / 2.75f;
  return d * (7.5625f * v * v + 0.984375f) + min;
}
float Easing::BounceIn(float t, float totaltime, float min, float max) {
  const float d = max - min;
  // BounceOut played backwards and upside down, from 0 so that min is added once: halfway it gives
  // 1 - 0.765625 = 0.234375 of d.
  return d - BounceOut(totaltime - t, totaltime, 0.f, d) + min;
}
float Easing::BounceInOut(float t, float totaltime, float min, float max) {
  const float d = max - min;
  // Each half runs at double speed and half height: a quarter of the way in, BounceIn's 0.234375
  // becomes about 0.117 of d.
  if (t < totaltime / 2.f) return BounceIn(t * 2.f, totaltime, 0.f, d) * 0.5f + min;
  return BounceOut(t * 2.f - totaltime, totaltime, 0.f, d) * 0.5f + d * 0.5f + min;
}

// Vector overloads: the float curve on each component, with the same t.

#define VELTRANE_EASE_VECTORS(Name)                                                                \
  Easing::Vector2 Easing::Name(float t, float totaltime, const Vector2& min, const Vector2& max) { \
    return {Name(t, totaltime, min.x, max.x), Name(t, totaltime, min.y, max.y)};                   \
  }                                                                                                \
  Easing::Vector3 Easing::Name(float t, float totaltime, const Vector3& min, const Vector3& max) { \
    return {Name(t, totaltime, min.x, max.x), Name(t, totaltime, min.y, max.y),                    \
            Name(t, totaltime, min.z, max.z)};                                                     \
  }

// For curves with the extra parameter s, which is passed on unchanged to each component. The float
// arguments make Name resolve to the float overload, not to the one being defined.
#define VELTRANE_EASE_VECTORS_S(Name)                                                                       \
  Easing::Vector2 Easing::Name(float t, float totaltime, const Vector2& min, const Vector2& max, float s) { \
    return {Name(t, totaltime, min.x, max.x, s), Name(t, totaltime, min.y, max.y, s)};                      \
  }                                                                                                         \
  Easing::Vector3 Easing::Name(float t, float totaltime, const Vector3& min, const Vector3& max, float s) { \
    return {Name(t, totaltime, min.x, max.x, s), Name(t, totaltime, min.y, max.y, s),                       \
            Name(t, totaltime, min.z, max.z, s)};                                                           \
  }

VELTRANE_EASE_VECTORS(Linear)
VELTRANE_EASE_VECTORS(QuadIn)
VELTRANE_EASE_VECTORS(QuadOut)
VELTRANE_EASE_VECTORS(QuadInOut)
VELTRANE_EASE_VECTORS(CubicIn)
VELTRANE_EASE_VECTORS(CubicOut)
VELTRANE_EASE_VECTORS(CubicInOut)
VELTRANE_EASE_VECTORS(QuartIn)
VELTRANE_EASE_VECTORS(QuartOut)
VELTRANE_EASE_VECTORS(QuartInOut)
VELTRANE_EASE_VECTORS(QuintIn)
VELTRANE_EASE_VECTORS(QuintOut)
VELTRANE_EASE_VECTORS(QuintInOut)
VELTRANE_EASE_VECTORS(SineIn)
VELTRANE_EASE_VECTORS(SineOut)
VELTRANE_EASE_VECTORS(SineInOut)
VELTRANE_EASE_VECTORS(ExpIn)
VELTRANE_EASE_VECTORS(ExpOut)
VELTRANE_EASE_VECTORS(ExpInOut)
VELTRANE_EASE_VECTORS(CircIn)
VELTRANE_EASE_VECTORS(CircOut)
VELTRANE_EASE_VECTORS(CircInOut)
VELTRANE_EASE_VECTORS_S(BackIn)
VELTRANE_EASE_VECTORS_S(BackOut)
VELTRANE_EASE_VECTORS_S(BackInOut)
VELTRANE_EASE_VECTORS(BounceIn)
VELTRANE_EASE_VECTORS(BounceOut)
VELTRANE_EASE_VECTORS(BounceInOut)

#undef VELTRANE_EASE_VECTORS
#undef VELTRANE_EASE_VECTORS_S

}  // namespace Veltrane::Utillity
