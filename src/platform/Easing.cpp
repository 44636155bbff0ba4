/*
 * Maps a tween's progress from 0 to 1 onto an easing curve, and converts between eases and their
 * names. Evaluate clamps the progress, settles both ends exactly and leaves the rest to Curve. The
 * name table is ordered like the enum, checked at compile time, so EaseName can index it while
 * EaseFromName searches it.
 */
#include "platform/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/Math.h"

namespace tt {

namespace {

// Double inside so the curves match the reference formulas to float precision.
constexpr double kPiD = 3.14159265358979323846;
// How far the Back curves overshoot: with this value OutBack peaks at about 1.10 near t = 0.58.
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticPeriodInOut = 0.45;

// Four arcs of one parabola, each moved so that it meets the next at 1. Their low points are 0,
// 0.75, 0.9375 and 0.984375, so the bounces shrink. For t = 0.5 the second arc gives 7.5625 *
// 0.04545² + 0.75, about 0.766.
double OutBounce(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

// OutBounce turned around in both time and value, so the small bounces come first.
double InBounce(double t) { return 1 - OutBounce(1 - t); }

// Amplitude 1 means the phase shift is a quarter period.
double ElasticWave(double t, double period) { return std::sin((t - period / 4) * 2 * kPiD / period); }

// Expects t within [0, 1]: beyond it the Circ roots and Spring's power can take a negative base
// and give NaN.
double Curve(Ease e, double t) {
  switch (e) {
    case Ease::Linear:
      return t;

    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      t *= 2;
      if (t < 1) return 0.5 * t * t;
      t -= 1;
      return -0.5 * (t * (t - 2) - 1);

    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      t -= 1;
      return t * t * t + 1;
    case Ease::InOutCubic:
      // The InOut curves double t and join two halves at 0.5. Here t = 0.75 becomes 1.5, then -0.5
      // after the shift, and gives 0.5 * (-0.125 + 2) = 0.9375.
      t *= 2;
      if (t < 1) return 0.5 * t * t * t;
      t -= 2;
      return 0.5 * (t * t * t + 2);

    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      t -= 1;
      return -(t * t * t * t - 1);
    case Ease::InOutQuart:
      t *= 2;
      if (t < 1) return 0.5 * t * t * t * t;
      t -= 2;
      return -0.5 * (t * t * t * t - 2);

    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      t -= 1;
      return t * t * t * t * t + 1;
    case Ease::InOutQuint:
      t *= 2;
      if (t < 1) return 0.5 * t * t * t * t * t;
      t -= 2;
      return 0.5 * (t * t * t * t * t + 2);

    case Ease::InSine:
      return 1 - std::cos(t * kPiD / 2);
    case Ease::OutSine:
      return std::sin(t * kPiD / 2);
    case Ease::InOutSine:
      return -0.5 * (std::cos(kPiD * t) - 1);

    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, so the start is set to 0.
      return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1));
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      t *= 2;
      if (t < 1) return 0.5 * std::pow(2.0, 10 * (t - 1));
      return 0.5 * (2 - std::pow(2.0, -10 * (t - 1)));

    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      t -= 1;
      return std::sqrt(1 - t * t);
    case Ease::InOutCirc:
      t *= 2;
      if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
      t -= 2;
      return 0.5 * (std::sqrt(1 - t * t) + 1);

    case Ease::InBack:
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack:
      t -= 1;
      return t * t * ((kBack + 1) * t + kBack) + 1;
    case Ease::InOutBack:
      t *= 2;
      if (t < 1) return 0.5 * (t * t * ((kBackInOut + 1) * t - kBackInOut));
      t -= 2;
      return 0.5 * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2);

    case Ease::InElastic:
      if (t == 0 || t == 1) return t;
      // Time now runs from -1 to 0. At the end the wave is sin(-pi / 2) = -1, so the minus sign
      // below brings the curve to 1.
      t -= 1;
      return -std::pow(2.0, 10 * t) * ElasticWave(t, kElasticPeriod);
    case Ease::OutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0, -10 * t) * ElasticWave(t, kElasticPeriod) + 1;
    case Ease::InOutElastic:
      if (t == 0 || t == 1) return t;
      // Time now runs from -1 to 1 with the halves meeting at 0, where the wave is -1 and both
      // formulas give 0.5.
      t = t * 2 - 1;
      if (t < 0) return -0.5 * std::pow(2.0, 10 * t) * ElasticWave(t, kElasticPeriodInOut);
      return 0.5 * std::pow(2.0, -10 * t) * ElasticWave(t, kElasticPeriodInOut) + 1;

    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5) return 0.5 * InBounce(t * 2);
      return 0.5 * OutBounce(t * 2 - 1) + 0.5;

    case Ease::Spring:
      // The sine swings around the straight line t, and the power of 1 - t fades it out, so at t =
      // 1 only t itself is left.
      return (std::sin(t * kPiD * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
  }
  // Reached only by a value that is no named ease, which then moves linearly.
  return t;
}

constexpr std::array<std::pair<Ease, std::string_view>, 32> kNames{{
    {Ease::Linear, "linear"},
    {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},
    {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},
    {Ease::OutQuart, "easeOutQuart"},
    {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},
    {Ease::OutQuint, "easeOutQuint"},
    {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},
    {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},
    {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},
    {Ease::OutCirc, "easeOutCirc"},
    {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBack, "easeInBack"},
    {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"},
    {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"},
    {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::InBounce, "easeInBounce"},
    {Ease::OutBounce, "easeOutBounce"},
    {Ease::InOutBounce, "easeInOutBounce"},
    {Ease::Spring, "spring"},
}};
// Counts on Spring being the last enumerator; an ease added after it would slip past this check.
static_assert(kNames.size() == static_cast<size_t>(Ease::Spring) + 1, "name every ease");

// EaseName indexes the table by enum value.
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (static_cast<size_t>(kNames[i].first) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "keep kNames in enum order");

// Handles ASCII letters only and ignores the locale, which is enough for the names in the table.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

// Only the input is clamped. Back, Elastic and Spring can return values outside 0 to 1 on the way,
// so callers must allow for overshoot.
float Evaluate(Ease e, float t) {
  t = Clamp01(t);
  // Pinned ends: rounding (e.g. Back's (s+1)-s) must not leave a tween a hair off its target.
  if (t == 0) return 0;
  if (t == 1) return 1;
  return static_cast<float>(Curve(e, t));
}

// The whole name has to match apart from case: "EASEOUTQUAD" is found, "OutQuad" without the
// prefix gives nullopt.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (const auto& [e, n] : kNames)
    if (SameIgnoringCase(name, n)) return e;
  return std::nullopt;
}

std::string_view EaseName(Ease e) {
  auto i = static_cast<size_t>(e);
  // A value cast from outside the enum gives an empty view; the others point at string literals
  // and stay valid for the whole run.
  return i < kNames.size() ? kNames[i].second : std::string_view{};
}

}  // namespace tt
