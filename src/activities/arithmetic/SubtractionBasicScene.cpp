// "subtraction_basic": a row of objects of which the last ones get bitten, the
// board and four bubbles below the row.
#include "activities/arithmetic/ArithmeticActivities.h"
#include "activities/arithmetic/ArithmeticSceneKit.h"
#include "activities/arithmetic/SubtractionController_Basic.h"
#include "narration/Data.h"
#include "scenes/SceneKit.h"

namespace tt {

using namespace arith_scene;
using kit::Pic;

void BuildSubtractionBasicScene() {
  Surroundings("bg_meadow");
  Board board = QuestionBoard({0, 2.75f, 0});
  auto* ctl = NewObject("SubtractionController")->AddComponent<SubtractionController_Basic>();
  ctl->question = board.text;
  ctl->questionBoard = board.object;
  ctl->fullObjectSprites = Data::SpriteGroup("fullObjectSprites");
  ctl->biteObjectSprites = Data::SpriteGroup("biteObjectSprites");
  // Two rows of five; slot 5 under slot 0.
  SceneObject* row = NewObject("objects");
  for (int i = 0; i < 10; ++i) {
    Vec3 p{-2.8f + 1.4f * static_cast<float>(i % 5), i < 5 ? 0.6f : -0.85f, 0};
    SceneObject* o = kit::SpriteObject("object" + std::to_string(i), nullptr, p, kCounterOrder, row);
    o->localScale = {0.9f, 0.9f, 1};
    o->SetActive(false);
    ctl->objects[i] = o;
  }
  for (int i = 0; i < 4; ++i) ctl->optionObjects[i] = AnswerBubble(i, CounterBubbleAt(i), kBelowCounters);
}

}  // namespace tt
