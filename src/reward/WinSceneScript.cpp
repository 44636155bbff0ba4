#include "reward/WinSceneScript.h"

#include "core/ActivityKit.h"
#include "core/PlayTime.h"
#include "narration/AudioObject.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "reward/RandomSpawner.h"

namespace tt {

void WinSceneScript::Awake() {
  // Opened without start-up there is no narrator: silent, same timeline.
  if (AudioObject* n = activity::Narrator()) n->PlayCheers();
  // Our tweens start on their first frame without any warm-up, so the cup needs
  // no preparation here.
  if (SceneObject* b = PlayAgainButton.get()) b->SetActive(false);
}

void WinSceneScript::Start() { StartRoutine(WinRoutine()); }

void WinSceneScript::OnDestroy() { StopAllRoutines(); }

void WinSceneScript::ActivateTrigger() {
  if (SceneObject* t = trigger.get()) t->SetActive(true);
}

void WinSceneScript::DisplayPlayAgainButton() {
  SceneObject* b = PlayAgainButton.get();
  if (!b) return;
  Tween::ScaleFrom(b, {0, 0, 0}, 1.f, Ease::InOutQuad);
  b->SetActive(true);
  StartRoutine(AnimatePlayButtonRoutine());
}

Routine WinSceneScript::WinRoutine() {
  if (SceneObject* cup = goldCup.get()) Tween::ScaleFrom(cup, {0, 0, 0}, 1.f);
  co_await Wait(kTriggerAt);
  ActivateTrigger();
  co_await Wait(kSpawnFor);
  RandomSpawner::stopSpawning = true;
  co_await Wait(kLeaveFor);
  // The set the day's play time ran out in has had its reward: good-bye, not again.
  if (PlayTime::LimitReached()) {
    SceneManager::LoadScene("goodbye");
    co_return;
  }
  DisplayPlayAgainButton();
}

Routine WinSceneScript::AnimatePlayButtonRoutine() {
  co_await Wait(2);
  for (;;) {
    SceneObject* b = PlayAgainButton.get();
    if (!b) co_return;
    // Absolute targets: after each pulse the button rests at exactly 1.
    Tween::ScaleTo(b, {1.2f, 1.2f, 1.2f}, 0.5f, Ease::InOutQuad);
    co_await Wait(0.52);
    if (SceneObject* again = PlayAgainButton.get()) Tween::ScaleTo(again, {1, 1, 1}, 0.5f, Ease::OutBounce);
    co_await Wait(2);
  }
}

}  // namespace tt
