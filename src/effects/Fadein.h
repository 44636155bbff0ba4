#pragma once
// Fades the object's sprite in from transparent to the opacity it had, in ten
// quick steps.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class Fadein : public Component {
 public:
  TT_COPYABLE(Fadein)
  void Start() override;

 private:
  Routine setAlpha();
};

}  // namespace tt
