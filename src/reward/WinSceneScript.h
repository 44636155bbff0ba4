#pragma once
// The reward scene's fixed timeline: cheers, the cup grows in, the spawner runs for
// ten seconds, then the play-again button grows in and keeps pulsing.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class WinSceneScript : public Component {
 public:
  Ref<SceneObject> trigger;          // switched on at 1 s; carries the spawner
  Ref<SceneObject> PlayAgainButton;  // hidden until 13.3 s
  Ref<SceneObject> goldCup;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ActivateTrigger();
  void DisplayPlayAgainButton();

 private:
  Routine WinRoutine();
  Routine AnimatePlayButtonRoutine();
};

}  // namespace tt
