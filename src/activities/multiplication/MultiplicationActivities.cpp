// The times tables' descriptor: its card and the screens it opens first, the
// learning screen and the quiz, and the robot's look at each.
#include "activities/multiplication/MultiplicationActivities.h"

#include <string>

#include "narration/Words.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

namespace {

using look::InView;
using look::Reaches;
using look::ShownNumber;

// The times-table learning screen: no questions; touch row 7 (a table button is the
// idle touch), and once the row swells as it is read, go home.
Look LearnLook() {
  Look l;
  SceneObject* row = look::Control("Canvas/Row7");
  SceneObject* text = FindObject("Canvas/Row7/Text");
  if (!row || !text) return l;
  if (text->localScale.x > 1.01f) {
    l.done = true;
    return l;
  }
  l.open = true;
  l.question = "a row read aloud";
  l.right = row->position();
  if (SceneObject* other = look::Control("Canvas/Table3")) l.wrong = other->position();
  return l;
}

// The quiz: work the "?" out of the sentence, drag the option that shows it there.
Look QuizLook() {
  Look l;
  l.wrongCountsWhenMade = true;
  SceneObject* number = FindObject("number");
  SceneObject* multiplier = FindObject("multiplier");
  SceneObject* result = FindObject("result");
  if (!number || !multiplier || !result) return l;
  auto text = [](SceneObject* o) {
    const TextMesh* t = o->GetComponent<TextMesh>();
    return t ? t->text : std::string();
  };
  std::optional<int> n = ShownNumber(number), m = ShownNumber(multiplier), r = ShownNumber(result);
  SceneObject* gap = nullptr;
  int answer = 0;
  if (n && text(multiplier) == "?" && r && *n != 0) {
    gap = multiplier;
    answer = *r / *n;
  } else if (n && m && text(result) == "?") {
    gap = result;
    answer = *n * *m;
  }
  if (!gap) return l;
  l.question = text(number) + " " + Words::Text("times.sign") + " " + text(multiplier) + " = " + text(result);
  for (int k = 0; k < 4; ++k) {
    SceneObject* o = FindObject("option" + std::to_string(k));
    std::optional<int> v = ShownNumber(o);
    if (!o || !v) continue;
    Vec3 p = o->position();
    if (Tween::Count(o) > 0 || !InView(p, 0.7f) || !Reaches(o, p)) continue;
    if (*v == answer) {
      l.right = p;
      l.rightTo = gap->position();
    } else if (!l.wrong) {
      l.wrong = p;
      l.wrongTo = gap->position();
    }
  }
  l.open = l.right.has_value();
  return l;
}

}  // namespace

void AddMultiplicationActivities(ActivityList& list) {
  const std::string mode = "Canvas/MultiplicationModeScreen/Panel/";
  list.push_back({
      .name = "times_tables",
      .card = {.object = "MultiplicationCard",
               .picture = "card_multiplication",
               .label = "menu.card.times_tables",
               .screen = BuildTimesTablesScreens},
      .scenes =
          {
              {.name = "multiplication_learn_scene",
               .build = BuildMultiplicationLearnScene,
               .opens = Opens::Visit,
               .route = {mode + "LearnCard"},
               .label = "Times tables: learn",
               .look = LearnLook,
               .setLength = 0},
              {.name = "multiplication_quiz_scene",
               .build = BuildMultiplicationQuizScene,
               .route = {mode + "QuizCard", "Canvas/MultiplicationQuizNoScreen/Panel/Table0"},
               .label = "Times tables: quiz",
               .look = QuizLook},
          },
  });
}

}  // namespace tt
