#pragma once
// On every countable object and basket: a press counts it.
#include "platform/Object.h"

namespace tt {

class CountObjectScript : public Component {
 public:
  TT_COPYABLE(CountObjectScript)
  void OnMouseDown() override;
};

}  // namespace tt
