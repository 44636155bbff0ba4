#pragma once
// Emphasis for any object an activity points at: a springy pulse and a short
// shake. The rest scale is recorded on start for others to read.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class ObjectEffects : public Component {
 public:
  TT_COPYABLE(ObjectEffects)
  Vec3 initialScale{};  // local scale at start: the object's rest scale

  void Start() override;

  // Grows to S + S / scaleFactorDenominator (5: 1.2 times, 1: twice) and springs
  // back to S, the scale at the moment of the call.
  void SortingAnimation(int scaleFactorDenominator);
  void ShakeAnimation();

 private:
  Routine ScaleObjects(int scaleFactorDenominator);
};

}  // namespace tt
