#pragma once
// A touched object gives a short shake, on every press.
#include "platform/Object.h"

namespace tt {

class ObjectActions : public Component {
 public:
  TT_COPYABLE(ObjectActions)
  void OnMouseDown() override;
};

}  // namespace tt
