#pragma once
// One of the four pictures offered for the gap: a touch sends it there, to stay
// when right, and back when wrong.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class PatternDragme : public Component {
 public:
  Vec3 initialScale{};
  Vec3 initialPosition{};

  void Start() override;
  void OnMouseDown() override;
  void OnDestroy() override;

 private:
  Routine CorrectAnimation();
  Routine WrongAnimation();
};

}  // namespace tt
