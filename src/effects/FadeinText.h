#pragma once
// Fades a text in from transparent to opaque: the UI text of the object named
// "Title", the world text label of any other.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class FadeinText : public Component {
 public:
  TT_COPYABLE(FadeinText)
  void Start() override;

 private:
  Routine setAlpha();
};

}  // namespace tt
