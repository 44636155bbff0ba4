// The arithmetic activities' descriptors: their cards, scenes, instruction clip and
// the robot's look at each (the sum on the board, the bubble that answers it).
#include "activities/arithmetic/ArithmeticActivities.h"

#include <cstdio>
#include <string>

#include "platform/Engine.h"
#include "platform/Render.h"

namespace tt {

namespace {

using look::InView;
using look::Reaches;

bool IsBubble(const SceneObject* o) {
  // The floating activity renames its answer's bubble.
  return o->name.rfind("option", 0) == 0 || o->name == "answer";
}

// The four arithmetic scenes: read "a + b =  ?" off the board, touch the bubble
// that shows the result (or another number, for a wrong try).
Look ArithmeticLook() {
  Look l;
  SceneObject* board = FindObject("question_board");
  TextMesh* text = board ? board->GetComponent<TextMesh>() : nullptr;
  if (!text) return l;
  int a = 0, b = 0;
  char op[4] = {};
  const std::string& s = text->text;
  if (s.empty() || s.back() != '?' || std::sscanf(s.c_str(), "%d %3s %d", &a, op, &b) != 3) return l;
  l.open = true;
  l.question = s;
  const std::string answer = std::to_string(std::string(op) == "+" ? a + b : a - b);
  Scene* scene = Engine::Get().activeScene();
  for (auto& r : scene->roots) {
    SceneObject* o = r.get();
    if (o->isDestroyed() || !o->activeInHierarchy() || !IsBubble(o)) continue;
    TextMesh* label = o->GetComponentInChildren<TextMesh>();
    // A bubble the activity has not numbered yet takes no tap.
    if (!label || label->text == "?") continue;
    auto* sprite = o->GetComponent<SpriteRenderer>();
    const bool darting = sprite && sprite->sortingOrder >= 98;  // a wrong answer given
    if (darting) ++l.triedWrong;
    // Bubbles move: aim at where it is now.
    Vec3 p = o->position();
    if (!InView(p, 0.75f) || !Reaches(o, p)) continue;
    if (label->text == answer) {
      l.right = p;
    } else if (!darting && !l.wrong) {
      l.wrong = p;
    }
  }
  return l;
}

}  // namespace

void AddArithmeticActivities(ActivityList& list) {
  // With numbers up to 20 the counters, up to 100 the floating answers.
  list.push_back({
      .name = "addition",
      .card = {.object = "AdditionCard", .picture = "card_addition", .label = "menu.card.add"},
      .scenes =
          {
              {.name = "addition_basic",
               .build = BuildAdditionBasicScene,
               .operation = "+",
               .range = 20,
               .look = ArithmeticLook},
              {.name = "addition_scene",
               .build = BuildFloatingScene,
               .operation = "+",
               .range = 100,
               .look = ArithmeticLook},
          },
      .clips = {"addSubtractQuestion"},
  });
  list.push_back({
      .name = "subtraction",
      .card = {.object = "SubtractionCard", .picture = "card_subtraction", .label = "menu.card.take_away"},
      .scenes =
          {
              {.name = "subtraction_basic",
               .build = BuildSubtractionBasicScene,
               .operation = "-",
               .range = 20,
               .look = ArithmeticLook,
               .groups = {"fullObjectSprites", "biteObjectSprites"}},
              {.name = "subtraction_scene",
               .build = BuildFloatingScene,
               .operation = "-",
               .range = 100,
               .look = ArithmeticLook},
          },
      .clips = {"addSubtractQuestion"},
  });
}

}  // namespace tt
