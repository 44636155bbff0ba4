// The times-table card's screens on the menu: learn them, or a quiz with a chosen
// table, each over the menu and the one before.
#include <string>
#include <vector>

#include "activities/multiplication/MultiplicationActivities.h"
#include "core/MenuController.h"
#include "core/ScreenInstruction.h"
#include "core/StaticArrays.h"
#include "narration/Words.h"
#include "scenes/MenuKit.h"
#include "scenes/SceneKit.h"

namespace tt {

using kit::Pic;

SceneObject* BuildTimesTablesScreens(SceneObject* canvas, MenuController* menu) {
  Ref<MenuController> m(menu);
  const Vec2 small{1.25f, 1.25f};

  // Times tables: learn them, or a quiz with a chosen table.
  SceneObject* mode = kit::Dialog(canvas, "MultiplicationModeScreen");
  mode->AddComponent<ScreenInstruction>()->clip = "timesModeQuestion";
  SceneObject* mp = kit::Panel(mode, {11, 5.8f});
  kit::Label(mp, "Heading", Words::Text("menu.times.title"), {0, 1.95f, 0}, 0.65f);
  kit::Card(
      mp, "LearnCard", "card_times_learn", Words::Text("menu.times.learn"), {-2.2f, -0.45f, 0},
      [m] {
        if (MenuController* mc = m.get()) mc->OpenScene("multiplication_learn_scene");
      },
      "multiplication_learn_scene");
  Button* quizCard = kit::Card(mp, "QuizCard", "card_times_quiz", Words::Text("menu.times.quiz"),
                               {2.2f, -0.45f, 0}, nullptr, "multiplication_quiz_scene");
  Button* modeBack = kit::ImageButton(mp, "BackButton", Pic("btn_back"), {-4.5f, 2.0f, 0}, small, nullptr);

  SceneObject* quizNo = kit::Dialog(canvas, "MultiplicationQuizNoScreen");
  quizNo->AddComponent<ScreenInstruction>()->clip = "timesTableQuestion";
  SceneObject* qn = kit::Panel(quizNo, {11, 6.2f});
  kit::Label(qn, "Heading", Words::Text("menu.quiz.title"), {0, 2.2f, 0}, 0.65f);
  std::vector<int> tables = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<Ref<SceneObject>> tableKeys;
  for (size_t i = 0; i < tables.size(); ++i) {
    int n = tables[i];
    Button* b = kit::ImageButton(qn, "Table" + std::to_string(n), Pic("btn_blank"), {}, {1.5f, 1.5f}, [m, n] {
      StaticArrays::multiplicationQuizNumber = n;
      if (MenuController* mc = m.get()) mc->OpenScene("multiplication_quiz_scene");
    });
    kit::OnlyWithScene(b, "multiplication_quiz_scene");
    kit::Label(b->gameObject(), "Label", n == 0 ? Words::Text("menu.quiz.any") : std::to_string(n), {0, 0, 0},
               n == 0 ? 0.45f : 0.65f, kit::kWhite);
    tableKeys.emplace_back(b->gameObject());
  }

  Ref<SceneObject> first(mode), second(quizNo);
  quizCard->onClick = [m, second] {
    if (MenuController* mc = m.get()) mc->ShowScreen(second.get());
  };
  modeBack->onClick = [m, first, second] {
    if (SceneObject* s = second.get()) s->SetActive(false);
    if (MenuController* mc = m.get()) mc->HideScreen(first.get());
  };
  Button* quizBack = kit::ImageButton(qn, "BackButton", Pic("btn_back"), {}, small, [m, second] {
    if (MenuController* mc = m.get()) mc->HideScreen(second.get());
  });
  // On a phone the tables stand further apart, a finger's gap between them, and the
  // back button further out of their way.
  kit::FitToScreen([tableKeys, back = Ref<SceneObject>(quizBack->gameObject())] {
    const bool phone = Screen::small();
    const float pitch = phone ? 2.0f : 1.8f, low = phone ? -1.5f : -1.45f;
    for (size_t i = 0; i < tableKeys.size(); ++i) {
      if (SceneObject* k = tableKeys[i].get())
        k->localPosition = {pitch * static_cast<float>(static_cast<int>(i % 5) - 2), i < 5 ? 0.5f : low, 0};
    }
    if (SceneObject* b = back.get()) b->localPosition = phone ? Vec3{-4.8f, 2.5f, 0} : Vec3{-4.5f, 2.2f, 0};
  });
  return mode;
}

}  // namespace tt
