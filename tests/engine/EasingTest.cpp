/*
 * Checks the easing curves and their names. One helper lists the eases by walking the enum, and
 * the endpoint and name tests loop over that list. The curve values are compared with a table of
 * samples, whose expected results are worked out here in double precision and never taken from
 * Evaluate. The name tests go from ease to name and back, then try strings that must not match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/Easing.h"

namespace tt {
namespace {

// Relies on the enum counting up from 0 without gaps and on Spring being its last value; an ease
// added after Spring would be left out of the tests that loop over this list.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = 0; i <= static_cast<int>(Ease::Spring); ++i) all.push_back(static_cast<Ease>(i));
  return all;
}

// Reference values written out from the published formulas, independent of the engine code.
const double kPiD = std::acos(-1.0);
const double kS = 1.70158;

// Four parabolas joined end to end. For t = 0.5 the second applies: 0.5 - 1.5/2.75 is about
// -0.04545, squared and times 7.5625 gives 0.015625, and adding 0.75 makes 0.765625, the literal
// used in the table.
double RefOutBounce(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

// At t = 1 the power term is 0 and the last factor is 1, so the result is exactly 1.
double RefSpring(double t) {
  return (std::sin(t * kPiD * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
}

struct Sample {
  Ease ease;
  float t;
  double expected;
};

// In-out rows are half-size copies of the in and out curves: InOutQuad at 0.25 is half of InQuad
// at 0.5, 0.5 * 0.25 = 0.125. The OutBounce rows at 0.2, 0.5, 0.8 and 0.95 land in its four
// branches, one each.
const Sample kSamples[] = {
    {Ease::Linear, 0.3f, 0.3},
    {Ease::InQuad, 0.5f, 0.25},
    {Ease::OutQuad, 0.5f, 0.75},
    {Ease::InOutQuad, 0.25f, 0.125},
    {Ease::InOutQuad, 0.75f, 0.875},
    {Ease::InCubic, 0.5f, 0.125},
    {Ease::OutCubic, 0.5f, 0.875},
    {Ease::InOutCubic, 0.5f, 0.5},
    {Ease::InOutCubic, 0.25f, 0.0625},
    {Ease::InQuart, 0.5f, 0.0625},
    {Ease::OutQuart, 0.5f, 0.9375},
    {Ease::InOutQuart, 0.25f, 1.0 / 32},
    {Ease::InQuint, 0.5f, 1.0 / 32},
    {Ease::OutQuint, 0.5f, 31.0 / 32},
    {Ease::InOutQuint, 0.75f, 1 - 1.0 / 64},
    {Ease::InSine, 0.5f, 1 - std::cos(kPiD / 4)},
    {Ease::OutSine, 0.5f, std::sin(kPiD / 4)},
    {Ease::InOutSine, 0.25f, 0.5 * (1 - std::cos(kPiD / 4))},
    {Ease::InExpo, 0.5f, std::pow(2.0, -5)},
    {Ease::OutExpo, 0.5f, 0.96875},
    {Ease::InOutExpo, 0.25f, 0.5 * std::pow(2.0, -5)},
    {Ease::InOutExpo, 0.75f, 1 - 0.5 * std::pow(2.0, -5)},
    {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
    {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
    {Ease::InOutCirc, 0.25f, 0.5 * (1 - std::sqrt(0.75))},
    {Ease::InBack, 0.5f, 0.125 * (1 - kS)},
    {Ease::OutBack, 0.5f, 1 + 0.125 * (kS - 1)},
    {Ease::InOutBack, 0.25f, 0.5 * 0.25 * ((kS * 1.525 + 1) * 0.5 - kS * 1.525)},
    // Elastic: -(2^(10(t-1)) sin((t-1-p/4) 2pi/p)) with p = 0.3 (0.45 in-out), and its mirrors.
    {Ease::InElastic, 0.5f, -std::pow(2.0, -5) * std::sin((-0.5 - 0.075) * 2 * kPiD / 0.3)},
    {Ease::OutElastic, 0.5f, 1 + std::pow(2.0, -5) * std::sin((0.5 - 0.075) * 2 * kPiD / 0.3)},
    {Ease::InOutElastic, 0.25f, -0.5 * std::pow(2.0, -5) * std::sin((-0.5 - 0.1125) * 2 * kPiD / 0.45)},
    {Ease::InOutElastic, 0.75f, 1 + 0.5 * std::pow(2.0, -5) * std::sin((0.5 - 0.1125) * 2 * kPiD / 0.45)},
    {Ease::OutBounce, 0.5f, 0.765625},
    {Ease::OutBounce, 0.2f, RefOutBounce(0.2)},
    {Ease::OutBounce, 0.8f, RefOutBounce(0.8)},
    {Ease::OutBounce, 0.95f, RefOutBounce(0.95)},
    {Ease::InBounce, 0.5f, 1 - 0.765625},
    {Ease::InOutBounce, 0.25f, 0.5 * (1 - 0.765625)},
    {Ease::InOutBounce, 0.75f, 0.5 + 0.5 * 0.765625},
    {Ease::Spring, 0.5f, RefSpring(0.5)},
    {Ease::Spring, 0.8f, RefSpring(0.8)},
};

TEST(Easing, EndpointsAreExactForEveryEase) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(Evaluate(e, 0.f), 0.f);
    EXPECT_EQ(Evaluate(e, 1.f), 1.f);
    // Out-of-range t clamps to the ends.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.f);
  }
}

TEST(Easing, MidpointsMatchPublishedFormulas) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(std::string(EaseName(s.ease)) + " t=" + std::to_string(s.t));
    EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 1e-6);
  }
}

TEST(Easing, SpringOvershootsAndSettles) {
  float peak = 0;
  // Leaves out both ends, so a peak above 1 has to come from inside the curve.
  for (int i = 1; i < 1000; ++i) peak = std::max(peak, Evaluate(Ease::Spring, i / 1000.f));
  EXPECT_GT(peak, 1.f);
  EXPECT_NEAR(Evaluate(Ease::Spring, 0.999f), 1.f, 1e-3);
}

TEST(Easing, NamesRoundTrip) {
  std::set<std::string_view> seen;
  for (Ease e : AllEases()) {
    std::string_view name = EaseName(e);
    ASSERT_FALSE(name.empty());
    // The set holds views, not copies, so the names must outlive the loop; insert reports false
    // when two eases share a name.
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(EaseFromName(name), e) << name;
    std::string lower(name);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(EaseFromName(lower), e) << lower;
  }
  EXPECT_EQ(EaseName(Ease::OutExpo), "easeOutExpo");
  EXPECT_EQ(EaseFromName("easeinoutquad"), Ease::InOutQuad);
  EXPECT_EQ(EaseFromName("spring"), Ease::Spring);
  EXPECT_EQ(EaseFromName("linear"), Ease::Linear);
}

// A name must match whole: the "ease" prefix is required and a trailing space is not trimmed.
TEST(Easing, UnknownNamesAreRejected) {
  EXPECT_FALSE(EaseFromName(""));
  EXPECT_FALSE(EaseFromName("easeInWobble"));
  EXPECT_FALSE(EaseFromName("InQuad"));
  EXPECT_FALSE(EaseFromName("easeInQuad "));
}

}  // namespace
}  // namespace tt
