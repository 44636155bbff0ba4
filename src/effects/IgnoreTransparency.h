#pragma once
// The object's UI image takes presses only on its fully opaque pixels.
#include "platform/Object.h"

namespace tt {

class IgnoreTransparency : public Component {
 public:
  TT_COPYABLE(IgnoreTransparency)
  void Start() override;
};

}  // namespace tt
