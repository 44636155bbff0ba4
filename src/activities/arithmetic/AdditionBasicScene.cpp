// "addition_basic": two groups of counters, the plus sign, the board and four
// bubbles below the counters.
#include "activities/arithmetic/AdditionController_Basic.h"
#include "activities/arithmetic/ArithmeticActivities.h"
#include "activities/arithmetic/ArithmeticSceneKit.h"
#include "scenes/SceneKit.h"

namespace tt {

using namespace arith_scene;
using kit::Pic;

void BuildAdditionBasicScene() {
  Surroundings("bg_garden");
  Board board = QuestionBoard({0, 2.75f, 0});
  auto* ctl = NewObject("AdditionController")->AddComponent<AdditionController_Basic>();
  ctl->question = board.text;
  ctl->questionBoard = board.object;
  ctl->leftObjects = CounterSlots("left", {-3.6f, -0.15f, 0});
  ctl->rightObjects = CounterSlots("right", {3.6f, -0.15f, 0});
  SceneObject* plus = kit::SpriteObject("plus_sign", Pic("plus_sign"), {0, -0.15f, 0}, kCounterOrder);
  plus->localScale = {1.3f, 1.3f, 1};
  plus->SetActive(false);
  ctl->plusSymbol = plus;
  for (int i = 0; i < 4; ++i) ctl->optionObjects[i] = AnswerBubble(i, CounterBubbleAt(i), kBelowCounters);
}

}  // namespace tt
