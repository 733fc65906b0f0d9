/*
 * Checks the easing curves by running them through one table of function pointers, so that a curve
 * added to the table is picked up by the sweeping tests without new code. Those sweeps cover the
 * ends of a curve, its scaling to other durations and ranges, and agreement between the float and
 * vector overloads. Fixed points looked up by name then pin the actual shape, which the sweeps
 * alone would not notice changing. Arguments run in the order elapsed time, total time, start
 * value, end value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/util/easing.h"

namespace {

using Veltrane::Utillity::Easing;
using V2 = engine::Vector2;
using V3 = engine::Vector3;

// Back curves follow u*u*((s+1)*u - s) with this as s. At u = 0.5 that gives 0.25 * (1.35079 -
// 1.70158) = -0.0876975, the BackIn value in the points below, so changing it means recomputing
// the Back points.
constexpr float kOvershoot = 1.70158f;

using F1 = float (*)(float, float, float, float);
using F2 = V2 (*)(float, float, const V2&, const V2&);
using F3 = V3 (*)(float, float, const V3&, const V3&);

// v2 and v3 are either both set or both null; the tests check only v3 before calling either.
struct Member {
  std::string name;
  F1 f;
  F2 v2;  // null: floats only
  F3 v3;
};

// The lambdas let their parameter types pick the overload, and as they capture nothing they
// convert to the plain pointers in Member. #Name becomes the string that Get() searches for.
#define EASE(Name)                                                                                  \
  Member {                                                                                          \
    #Name, [](float t, float T, float a, float b) { return Easing::Name(t, T, a, b); },             \
        [](float t, float T, const V2& a, const V2& b) { return Easing::Name(t, T, a, b); },        \
        [](float t, float T, const V3& a, const V3& b) { return Easing::Name(t, T, a, b); }         \
  }
#define EASE_FLOAT(Name) \
  Member { #Name, [](float t, float T, float a, float b) { return Easing::Name(t, T, a, b); }, nullptr, nullptr }
// The Back curves take the overshoot as a fifth argument. It is bound here so they fit the same
// four-argument pointers; being a namespace constant, it needs no capture.
#define EASE_BACK(Name)                                                                                    \
  Member {                                                                                                 \
    #Name, [](float t, float T, float a, float b) { return Easing::Name(t, T, a, b, kOvershoot); },        \
        [](float t, float T, const V2& a, const V2& b) { return Easing::Name(t, T, a, b, kOvershoot); },   \
        [](float t, float T, const V3& a, const V3& b) { return Easing::Name(t, T, a, b, kOvershoot); }    \
  }

const Member kMembers[] = {
    EASE(Linear),        EASE(QuadIn),        EASE(QuadOut),    EASE(QuadInOut),  EASE(CubicIn),
    EASE(CubicOut),      EASE(CubicInOut),    EASE(QuartIn),    EASE(QuartOut),   EASE(QuartInOut),
    EASE(QuintIn),       EASE(QuintOut),      EASE(QuintInOut), EASE(SineIn),     EASE(SineOut),
    EASE(SineInOut),     EASE(ExpIn),         EASE(ExpOut),     EASE(ExpInOut),   EASE(CircIn),
    EASE(CircOut),       EASE(CircInOut),     EASE_FLOAT(ElasticIn), EASE_FLOAT(ElasticOut),
    EASE_FLOAT(ElasticInOut), EASE_BACK(BackIn), EASE_BACK(BackOut), EASE_BACK(BackInOut),
    EASE(BounceIn),      EASE(BounceOut),     EASE(BounceInOut),
};

// An unknown name fails the test without stopping it, and the first entry is returned so that the
// caller still has a valid reference to call through.
const Member& Get(const std::string& name) {
  for (const Member& m : kMembers)
    if (m.name == name) return m;
  ADD_FAILURE() << "no member " << name;
  return kMembers[0];
}

// Tolerance grows with the larger end but never drops below 2e-6: from -3 to 5 it is 1e-5, from 0
// to 1 it is 2e-6.
float Tol(float a, float b) { return 2e-6f * std::max({1.f, std::abs(a), std::abs(b)}); }

TEST(Easing, EveryMemberRunsFromMinToMax) {
  struct Range {
    float totaltime, min, max;
  };
  // Besides the unit range these cross zero, run downwards in a very short time, and start and end
  // on the same value.
  const Range ranges[] = {{1.f, 0.f, 1.f}, {2.5f, -3.f, 5.f}, {0.08f, 1.2f, 1.f}, {0.3f, 10.f, 10.f}};
  for (const Member& m : kMembers) {
    for (const Range& r : ranges) {
      SCOPED_TRACE(m.name + " over " + std::to_string(r.totaltime) + "s from " + std::to_string(r.min));
      EXPECT_NEAR(m.f(0.f, r.totaltime, r.min, r.max), r.min, Tol(r.min, r.max));
      EXPECT_NEAR(m.f(r.totaltime, r.totaltime, r.min, r.max), r.max, Tol(r.min, r.max));
    }
    if (!m.v3) continue;
    SCOPED_TRACE(m.name + " vectors");
    const V3 a{-1.f, 0.f, 4.f}, b{3.f, 2.f, -6.f};
    const V3 at0 = m.v3(0.f, 2.f, a, b), atEnd = m.v3(2.f, 2.f, a, b);
    const V2 at0v2 = m.v2(0.f, 2.f, V2(a), V2(b)), atEndV2 = m.v2(2.f, 2.f, V2(a), V2(b));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(at0[i], a[i], Tol(a[i], b[i]));
      EXPECT_NEAR(atEnd[i], b[i], Tol(a[i], b[i]));
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(at0v2[i], a[i], Tol(a[i], b[i]));
      EXPECT_NEAR(atEndV2[i], b[i], Tol(a[i], b[i]));
    }
  }
}

// Compared with EXPECT_EQ because these ends must be hit exactly. The exponential curve
// 2^(10*(u-1)) is still about 0.00098 at u = 0, so without a special case ExpIn would start
// visibly off its minimum.
TEST(Easing, GuardedEndsAreExact) {
  for (float T : {1.f, 0.3f, 7.f}) {
    EXPECT_EQ(Easing::ExpIn(0.f, T, 0.1f, 0.7f), 0.1f);
    EXPECT_EQ(Easing::ExpOut(T, T, 0.1f, 0.7f), 0.7f);
    EXPECT_EQ(Easing::ExpInOut(0.f, T, 0.1f, 0.7f), 0.1f);
    EXPECT_EQ(Easing::ExpInOut(T, T, 0.1f, 0.7f), 0.7f);
    EXPECT_EQ(Easing::ElasticIn(T, T, 0.1f, 0.7f), 0.7f);
    EXPECT_EQ(Easing::ElasticOut(0.f, T, 0.1f, 0.7f), 0.1f);
    EXPECT_EQ(Easing::ElasticInOut(T, T, 0.1f, 0.7f), 0.7f);
  }
}

// Values of each curve from 0 to 1 over 1 s, worked out by hand.
TEST(Easing, KnownValuesOnTheUnitRange) {
  struct Point {
    const char* name;
    float t;
    float expected;
  };
  // Most InOut values at 0.25 are half the In value at 0.5, as with QuadIn 0.25 and QuadInOut
  // 0.125. BackInOut differs because its overshoot is first scaled by 1.525, and ElasticInOut does
  // not follow the halving either. The four BounceOut times fall in four different arcs, which
  // meet at 1/2.75, 2/2.75 and 2.5/2.75.
  const Point points[] = {
      {"Linear", 0.25f, 0.25f},
      {"QuadIn", 0.5f, 0.25f},
      {"QuadOut", 0.5f, 0.75f},
      {"QuadInOut", 0.25f, 0.125f},
      {"QuadInOut", 0.5f, 0.5f},
      {"QuadInOut", 0.75f, 0.875f},
      {"CubicIn", 0.5f, 0.125f},
      {"CubicOut", 0.5f, 0.875f},
      {"CubicInOut", 0.25f, 0.0625f},
      {"CubicInOut", 0.75f, 0.9375f},
      {"QuartIn", 0.5f, 0.0625f},
      {"QuartOut", 0.5f, 0.9375f},
      {"QuartInOut", 0.25f, 0.03125f},
      {"QuartInOut", 0.75f, 0.96875f},
      {"QuintIn", 0.5f, 0.03125f},
      {"QuintOut", 0.5f, 0.96875f},
      {"QuintInOut", 0.25f, 0.015625f},
      {"QuintInOut", 0.75f, 0.984375f},
      {"SineIn", 0.5f, 0.29289322f},
      {"SineOut", 0.5f, 0.70710678f},
      {"SineInOut", 0.25f, 0.14644661f},
      {"ExpIn", 0.5f, 0.03125f},
      {"ExpOut", 0.5f, 0.96875f},
      {"ExpInOut", 0.25f, 0.015625f},
      {"ExpInOut", 0.75f, 0.984375f},
      {"CircIn", 0.5f, 0.13397460f},
      {"CircOut", 0.5f, 0.86602540f},
      {"CircInOut", 0.25f, 0.06698730f},
      {"CircInOut", 0.75f, 0.93301270f},
      {"ElasticIn", 0.5f, -0.015625f},
      {"ElasticOut", 0.5f, 1.015625f},
      {"ElasticInOut", 0.25f, 0.01196944f},
      {"ElasticInOut", 0.75f, 0.98803056f},
      {"BackIn", 0.5f, -0.0876975f},
      {"BackOut", 0.5f, 1.0876975f},
      {"BackInOut", 0.25f, -0.09968184f},
      {"BackInOut", 0.75f, 1.09968184f},
      {"BounceOut", 0.2f, 0.3025f},
      {"BounceOut", 0.5f, 0.765625f},
      {"BounceOut", 0.9f, 0.988125f},
      {"BounceOut", 0.95f, 0.98453125f},
      {"BounceIn", 0.5f, 0.234375f},
      {"BounceInOut", 0.25f, 0.1171875f},
      {"BounceInOut", 0.75f, 0.8828125f},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(p.t));
    EXPECT_NEAR(Get(p.name).f(p.t, 1.f, 0.f, 1.f), p.expected, 2e-6f);
  }
}

// Every curve depends on time only through t / totaltime and on the ends
// only through min + (max - min) * curve, so any duration and range must
// agree with the unit curve.
TEST(Easing, DurationAndRangeOnlyScaleTheUnitCurve) {
  const float T = 0.5f, a = 2.f, b = -4.f;
  for (const Member& m : kMembers) {
    for (float u : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      SCOPED_TRACE(m.name + " at u=" + std::to_string(u));
      const float unit = m.f(u, 1.f, 0.f, 1.f);
      // For QuadIn at u = 0.5 the unit value is 0.25, so the result must be 2 - 6 * 0.25 = 0.5.
      // The tolerance is wider than for the unit curve because the range multiplies rounding
      // errors by six.
      EXPECT_NEAR(m.f(u * T, T, a, b), a + (b - a) * unit, 2e-5f);
    }
  }
}

TEST(Easing, VectorOverloadsEaseEachComponentWithTheSameTime) {
  // The y component falls while x and z rise, so mixed directions are covered in one call.
  const V3 a{0.f, 10.f, -2.f}, b{2.f, 4.f, 6.f};
  for (const Member& m : kMembers) {
    if (!m.v3) continue;
    SCOPED_TRACE(m.name);
    const float t = 0.3f, T = 1.5f;
    const V3 v = m.v3(t, T, a, b);
    const V2 w = m.v2(t, T, V2(a), V2(b));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(v[i], m.f(t, T, a[i], b[i])) << "component " << i;
    for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(w[i], m.f(t, T, a[i], b[i])) << "component " << i;
  }
  const V3 mid = Easing::Linear(0.5f, 1.f, V3(0.f), V3(2.f, 4.f, 6.f));
  EXPECT_FLOAT_EQ(mid.x, 1.f);
  EXPECT_FLOAT_EQ(mid.y, 2.f);
  EXPECT_FLOAT_EQ(mid.z, 3.f);
}

TEST(Easing, BackWithoutOvershootIsCubicAndMoreOvershootDipsFurther) {
  // With s = 0 the Back formula shrinks to u*u*u, which is CubicIn.
  for (float u : {0.2f, 0.5f, 0.8f}) {
    EXPECT_NEAR(Easing::BackIn(u, 1.f, 0.f, 1.f, 0.f), Easing::CubicIn(u, 1.f, 0.f, 1.f), 1e-6f);
    EXPECT_NEAR(Easing::BackOut(u, 1.f, 0.f, 1.f, 0.f), Easing::CubicOut(u, 1.f, 0.f, 1.f), 1e-6f);
  }
  // At u = 0.3 an overshoot of 3 gives 0.09 * (1.2 - 3) = -0.162 against -0.036 for 1. BackOut at
  // 0.7 mirrors this above the end value, 1.162 against 1.036.
  EXPECT_LT(Easing::BackIn(0.3f, 1.f, 0.f, 1.f, 3.f), Easing::BackIn(0.3f, 1.f, 0.f, 1.f, 1.f));
  EXPECT_GT(Easing::BackOut(0.7f, 1.f, 0.f, 1.f, 3.f), Easing::BackOut(0.7f, 1.f, 0.f, 1.f, 1.f));
}

}  // namespace
