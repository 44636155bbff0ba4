#pragma once
// Easing curves for tweens: the Robert Penner set plus a bouncy spring.
#include <optional>
#include <string_view>

namespace tt {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Spring,
};

// Eased progress for t in [0,1]; t outside is clamped so a late frame never
// extrapolates. Exactly 0 at t=0 and exactly 1 at t=1 for every ease.
float Evaluate(Ease e, float t);

// "linear", "easeInQuad", ..., "spring"; letter case is ignored, so
// "easeinoutquad" works too. nullopt for unknown names.
std::optional<Ease> EaseFromName(std::string_view name);

// Canonical name, e.g. "easeOutExpo"; empty for a value outside the enum.
std::string_view EaseName(Ease e);

}  // namespace tt
