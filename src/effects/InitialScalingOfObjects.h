#pragma once
// The object grows into view from nothing to its scene scale when the scene starts.
#include "platform/Object.h"

namespace tt {

class InitialScalingOfObjects : public Component {
 public:
  TT_COPYABLE(InitialScalingOfObjects)
  void Start() override;
};

}  // namespace tt
