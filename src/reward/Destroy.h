#pragma once
// A balloon: rises slowly faster; when touched it swells, trembles and pops.
// The class shares its name with the engine's tt::Destroy(SceneObject*); where both
// are in sight, write `class Destroy` for the component.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class Destroy : public Component {
 public:
  TT_COPYABLE(Destroy)
  Ref<SceneObject> balloonPopExplosion;  // template of the pop effect

  void Start() override;
  void OnDestroy() override;

  // Run by the caller (the spawner), so it goes on whoever started it.
  Routine DestroyBalloonRoutine();
};

}  // namespace tt
