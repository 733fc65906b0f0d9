// Easing curves for every timed animation of the game: stateless functions
// Name(t, totaltime, min, max) that answer `min` at t = 0 and `max` at
// t = totaltime. They do not clamp t (callers clamp their timers), and
// totaltime must be above 0. The vector overloads ease each component with
// the same t; the elastic curves exist for floats only, and the Back curves
// take the overshoot `s` as a fifth argument.
#pragma once

#include "engine/core/math.h"

namespace Veltrane::Utillity {

// With p = t / totaltime, each curve turns p into a share of the way and returns min plus that
// share of max - min, so a `min` above `max` simply runs downwards. In curves start gently, Out
// curves are the same shape turned round (share 1 - In(1 - p)), and InOut curves run a half-size
// In and then a half-size Out. A totaltime of 0 has no meaningful p.
class Easing {
 public:
  using Vector2 = engine::Vector2;
  using Vector3 = engine::Vector3;

  // Every function is static and an instance would hold no data, so callers write
  // Easing::Name(...) and need no object.
  Easing() = default;

  // The share is p itself: Linear(1, 4, 10, 30) has p = 0.25 and gives 15. Keep the starting value
  // for the whole animation; feeding each result back in as `min` moves the start every frame and
  // bends the curve.
  static float Linear(float t, float totaltime, float min, float max);
  // `min` and `max` are the start and end points, not the smaller and larger corner. As the
  // components share one p, the point travels along the straight line between them and only its
  // speed varies.
  static Vector2 Linear(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 Linear(float t, float totaltime, const Vector3& min, const Vector3& max);

  // The share is p squared: halfway through the time only 0.25 of the distance is covered, so 0 to
  // 100 stands at 25.
  static float QuadIn(float t, float totaltime, float min, float max);
  static Vector2 QuadIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuadIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  // Mirror of QuadIn: fast at first, with 0.75 of the distance done at half time.
  static float QuadOut(float t, float totaltime, float min, float max);
  static Vector2 QuadOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuadOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  // Compares with the midpoint strictly: at half the time it gives the mid value.
  static float QuadInOut(float t, float totaltime, float min, float max);
  static Vector2 QuadInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuadInOut(float t, float totaltime, const Vector3& min, const Vector3& max);

  // The share is p cubed, 0.125 at half time. Each higher power, up to Quint, holds back longer
  // and then catches up faster.
  static float CubicIn(float t, float totaltime, float min, float max);
  static Vector2 CubicIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 CubicIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float CubicOut(float t, float totaltime, float min, float max);
  static Vector2 CubicOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 CubicOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  // Each half is a cubic squeezed into half the time and half the distance: a quarter of the way
  // in, the share is 4 * 0.25^3 = 0.0625.
  static float CubicInOut(float t, float totaltime, float min, float max);
  static Vector2 CubicInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 CubicInOut(float t, float totaltime, const Vector3& min, const Vector3& max);

  // Fourth power: the share at half time is 0.0625, and QuartOut has reached 0.9375 by then.
  static float QuartIn(float t, float totaltime, float min, float max);
  static Vector2 QuartIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuartIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float QuartOut(float t, float totaltime, float min, float max);
  static Vector2 QuartOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuartOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float QuartInOut(float t, float totaltime, float min, float max);
  static Vector2 QuartInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuartInOut(float t, float totaltime, const Vector3& min, const Vector3& max);

  // Fifth power, the steepest of the power curves: the share at half time is about 0.031.
  static float QuintIn(float t, float totaltime, float min, float max);
  static Vector2 QuintIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuintIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float QuintOut(float t, float totaltime, float min, float max);
  static Vector2 QuintOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuintOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float QuintInOut(float t, float totaltime, float min, float max);
  static Vector2 QuintInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 QuintInOut(float t, float totaltime, const Vector3& min, const Vector3& max);

  // Follows a quarter of a cosine wave, share 1 - cos(p * pi / 2), about 0.29 at half time; it is
  // gentler than QuadIn.
  static float SineIn(float t, float totaltime, float min, float max);
  static Vector2 SineIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 SineIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float SineOut(float t, float totaltime, float min, float max);
  static Vector2 SineOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 SineOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float SineInOut(float t, float totaltime, float min, float max);
  static Vector2 SineInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 SineInOut(float t, float totaltime, const Vector3& min, const Vector3& max);

  // ExpIn is exactly `min` at t = 0 and ExpOut exactly `max` at t = totaltime.
  static float ExpIn(float t, float totaltime, float min, float max);
  static Vector2 ExpIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 ExpIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  // The raw power 2^(-10p) never reaches 0, so without an exact end the value would stop about a
  // thousandth of the distance short of `max`.
  static float ExpOut(float t, float totaltime, float min, float max);
  static Vector2 ExpOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 ExpOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float ExpInOut(float t, float totaltime, float min, float max);
  static Vector2 ExpInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 ExpInOut(float t, float totaltime, const Vector3& min, const Vector3& max);

  // The share is 1 - sqrt(1 - p * p), a quarter circle. A t beyond totaltime makes the root's
  // argument negative and the result NaN, so clamping the timer matters more here than for the
  // power curves.
  static float CircIn(float t, float totaltime, float min, float max);
  static Vector2 CircIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 CircIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float CircOut(float t, float totaltime, float min, float max);
  static Vector2 CircOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 CircOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float CircInOut(float t, float totaltime, float min, float max);
  static Vector2 CircInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 CircInOut(float t, float totaltime, const Vector3& min, const Vector3& max);

  // The amplitude is the distance max - min; the period is 0.3 (0.45 for
  // InOut) of totaltime.
  static float ElasticIn(float t, float totaltime, float min, float max);
  // Swings past `max` and settles back, so the target must accept values outside the range. With
  // totaltime 2 one swing takes 0.6, against 0.9 for InOut. To ease a vector, call this once per
  // component with the same t.
  static float ElasticOut(float t, float totaltime, float min, float max);
  static float ElasticInOut(float t, float totaltime, float min, float max);

  // The share is p * p * ((s + 1) * p - s), which first dips below `min`. With s = 1 from 0 to
  // 100, p = 0.25 gives -3.125. An s of 0 leaves plain CubicIn, and about 1.7 dips by a tenth of
  // the distance.
  static float BackIn(float t, float totaltime, float min, float max, float s);
  static Vector2 BackIn(float t, float totaltime, const Vector2& min, const Vector2& max, float s);
  static Vector3 BackIn(float t, float totaltime, const Vector3& min, const Vector3& max, float s);
  // Mirror of BackIn: it runs past `max` and returns, so s = 1 from 0 to 100 gives 103.125 at p =
  // 0.75.
  static float BackOut(float t, float totaltime, float min, float max, float s);
  static Vector2 BackOut(float t, float totaltime, const Vector2& min, const Vector2& max, float s);
  static Vector3 BackOut(float t, float totaltime, const Vector3& min, const Vector3& max, float s);
  // Leaves the range at both ends, below `min` early and above `max` late; with s = 0 it equals
  // CubicInOut.
  static float BackInOut(float t, float totaltime, float min, float max, float s);
  static Vector2 BackInOut(float t, float totaltime, const Vector2& min, const Vector2& max, float s);
  static Vector3 BackInOut(float t, float totaltime, const Vector3& min, const Vector3& max, float s);

  // BounceOut played backwards: small hops off `min` that grow until the last one carries to
  // `max`.
  static float BounceIn(float t, float totaltime, float min, float max);
  static Vector2 BounceIn(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 BounceIn(float t, float totaltime, const Vector3& min, const Vector3& max);
  // Unlike Back and Elastic it stays between `min` and `max`: it strikes `max` and falls back in
  // ever smaller arcs. With totaltime 2.75 the first strike comes at t = 1.
  static float BounceOut(float t, float totaltime, float min, float max);
  static Vector2 BounceOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 BounceOut(float t, float totaltime, const Vector3& min, const Vector3& max);
  static float BounceInOut(float t, float totaltime, float min, float max);
  static Vector2 BounceInOut(float t, float totaltime, const Vector2& min, const Vector2& max);
  static Vector3 BounceInOut(float t, float totaltime, const Vector3& min, const Vector3& max);
};

}  // namespace Veltrane::Utillity
