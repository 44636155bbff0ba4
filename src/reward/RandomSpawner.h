#pragma once
// The play of the reward scene: one kind per visit (balloons, fruit or rockets),
// spawned across the screen until stopped, and the touches that pop, splash or
// launch them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace tt {

class RandomSpawner : public Component {
 public:
  Ref<SceneObject> balloon, fruit, rocket;  // templates
  std::vector<const Sprite*> balloonSprites;
  std::vector<const Sprite*> expressionSprites;
  std::vector<const Sprite*> rocketSprites;  // only the first 4 are drawn
  std::vector<const Sprite*> appleSprites, orangeSprites, pinapleSprites, strawberrySprites;
  std::vector<const Sprite*> appleHitSprites, orangeHitSprites, pinapleHitSprites, strawberryHitSprites;
  // Apple, orange, pineapple, strawberry; index k of one matches index k of the other.
  std::vector<std::vector<const Sprite*>> allFruitSprites, allHitFruitSprites;
  float lowerY = -7;
  float leftX = -9;  // replaced on start by the left screen edge
  int sceneNo = 0;
  int happyIndex = 6;
  std::string theObject;
  Ref<SceneObject> theDestroyable;
  // Buttons no object may pass under: objects move straight up or down, so their x
  // keeps clear of each button's column, widened by the object's reach and this margin.
  std::vector<Ref<UIImage>> keepClearOf;
  // Seconds after the spawner starts from which each of those buttons can be on the
  // screen (missing: from the start). An object that will have left the screen by
  // then may pass where the button will be, so the middle is not empty for long.
  std::vector<float> keepClearFrom;
  float clearMargin = 0.3f;  // also covers the play-again pulse (to 1.2 of its width)

  static inline Ref<RandomSpawner> instance;
  static inline bool stopSpawning = false;

  static constexpr int kBalloons = 1, kFruit = 2, kRockets = 3;

  void Awake() override;
  void Start() override;
  void Update() override;

  Routine DestroyObject(Ref<SceneObject> theDestroyable, float delayTime);
  void DestroyAll();

 private:
  Routine InstantiateOverTime(int sceneNo);
  void PlanColumns();
  float DrawX();
  void SpawnBalloon();
  void SpawnFruit();
  void SpawnRocket();

  using Spans = std::vector<std::pair<float, float>>;
  static Spans Allowed(float leftX, const std::vector<std::pair<float, float>>& columns);
  // Where a spawn's x may fall, left to right: clear of every button, and clear of
  // only the buttons shown from the start.
  Spans allowedX_, allowedEarlyX_;
  double startedAt_ = 0;
  uint64_t plannedAt_ = 0;  // Screen::changes() the columns were planned at
  float onScreenFor_ = 0;   // how long an untouched object of this kind stays in view, at most
};

}  // namespace tt
