// "addition_scene" and "subtraction_scene": the board and eight bubbles drifting
// below it; the game state's operation decides which.
#include "activities/arithmetic/ArithmeticActivities.h"
#include "activities/arithmetic/ArithmeticSceneKit.h"
#include "activities/arithmetic/FloatingObjCreator_Relaxed.h"
#include "scenes/SceneKit.h"

namespace tt {

using namespace arith_scene;
using kit::Pic;

void BuildFloatingScene() {
  Surroundings("bg_sky");
  Board board = QuestionBoard({0, 2.6f, 0});
  auto* ctl = NewObject("FloatingObjCreator")->AddComponent<FloatingObjCreator_Relaxed>();
  ctl->question = board.text;
  ctl->questionBoard = board.object;
  // Two staggered rows of four, apart from each other.
  const float xs[4] = {-4.6f, -1.6f, 1.4f, 4.4f};
  for (int i = 0; i < 8; ++i) {
    Vec3 p{xs[i % 4] + (i < 4 ? 0.f : 0.8f), i < 4 ? 0.2f : -2.6f, 0};
    ctl->optionObjects[i] = AnswerBubble(i, p, kBelowBoard);
  }
}

}  // namespace tt
