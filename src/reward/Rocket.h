#pragma once
// A rocket: rises from below with its flame off; the spawner lights it on a touch.
#include "platform/Object.h"

namespace tt {

class Rocket : public Component {
 public:
  TT_COPYABLE(Rocket)
  void Awake() override;
  void Start() override;
};

}  // namespace tt
