#pragma once
// On a number label: a press says the number.
#include "platform/Object.h"

namespace tt {

class NumberClick : public Component {
 public:
  TT_COPYABLE(NumberClick)
  void OnMouseDown() override;
  // Highlighted by a key, it says itself as when touched.
  void OnFocus() override { OnMouseDown(); }
};

}  // namespace tt
