#pragma once
// What a screen of the menu says when it opens (the times tables' learn-or-quiz
// choice, their "which table?"): its instruction, once the dialog's sound is over.
// Closed before it is said, it says nothing; closed while it is said (the child has
// chosen), it ends there.
#include <string>

#include "platform/Object.h"

namespace tt {

class ScreenInstruction : public Component {
 public:
  std::string clip;  // its field in the catalogue (tools/assets/art.py catalogue())

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tt
