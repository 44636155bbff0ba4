#pragma once
// The reward scene's fixed timeline: cheers, the cup grows in, the spawner runs for
// ten seconds, then the play-again button grows in and keeps pulsing; or, once the
// day's play time is used up, the goodbye scene comes instead.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class WinSceneScript : public Component {
 public:
  // The timeline, in seconds from the scene's start; the scene keeps the spawner's
  // objects out of play again's way from kPlayAgainAt on.
  static constexpr double kTriggerAt = 1;
  static constexpr double kSpawnFor = 10;
  static constexpr double kLeaveFor = 2.3;  // what is still on the screen goes
  static constexpr double kPlayAgainAt = kTriggerAt + kSpawnFor + kLeaveFor;

  Ref<SceneObject> trigger;          // switched on at kTriggerAt; carries the spawner
  Ref<SceneObject> PlayAgainButton;  // hidden until kPlayAgainAt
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
