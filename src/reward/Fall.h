#pragma once
// A fruit: falls from above; when touched it splashes, shows its hit picture and
// drops away spinning.
#include "platform/Assets.h"
#include "platform/Object.h"

namespace tt {

class Fall : public Component {
 public:
  TT_COPYABLE(Fall)
  Ref<SceneObject> splashEffect;     // template, set in the fruit template
  const Sprite* hitFruit = nullptr;  // set by the spawner

  void Start() override;
  void SplashMe();
  void DestroyMe();
};

}  // namespace tt
