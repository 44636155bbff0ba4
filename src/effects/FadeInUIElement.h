#pragma once
// Fades the object's UI image in from transparent to opaque.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class FadeInUIElement : public Component {
 public:
  TT_COPYABLE(FadeInUIElement)
  void Start() override;

 private:
  Routine setAlpha();
};

}  // namespace tt
