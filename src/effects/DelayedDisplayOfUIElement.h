#pragma once
// Hides the object's UI image, then a second later grows it in from nothing to
// its own scale.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class DelayedDisplayOfUIElement : public Component {
 public:
  TT_COPYABLE(DelayedDisplayOfUIElement)
  void Awake() override;

 private:
  Routine DisplayUIElement();
};

}  // namespace tt
