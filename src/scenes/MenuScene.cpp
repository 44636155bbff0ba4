// "menu": a card for every activity, the settings, privacy, rate and quit controls,
// and the dialogs they open.
#include <cmath>
#include <string>
#include <vector>

#include "core/GrownUpGate.h"
#include "core/MenuController.h"
#include "core/Settings.h"
#include "core/StaticArrays.h"
#include "effects/FadeinText.h"
#include "effects/Fading.h"
#include "effects/ObjectEffects.h"
#include "narration/Words.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {

using kit::Pic;

// Everything in a dialog sits on a dimmed screen that keeps presses off the menu.
SceneObject* Dialog(SceneObject* canvas, const std::string& name) {
  UIImage* dim = kit::Image(canvas, name, Pic("overlay"), {0, 0, 0}, {40, 12});
  dim->color = {0.1f, 0.1f, 0.2f, 0.55f};
  dim->gameObject()->SetActive(false);
  return dim->gameObject();
}

SceneObject* Panel(SceneObject* dialog, Vec2 size) {
  // A little above the middle, clear of the grown-ups' row of buttons below.
  return kit::Image(dialog, "Panel", Pic("panel"), {0, 0.2f, 0}, size)->gameObject();
}

// A control whose activity is not in this build yet shows faded and does nothing.
void OnlyWithScene(Button* b, const std::string& scene) {
  if (scene.empty() || SceneManager::BuildIndexOf(scene) >= 0) return;
  b->interactable = false;
  if (auto* img = b->GetComponent<UIImage>()) img->color = {0.62f, 0.62f, 0.68f, 1};
}

// A card with its label; the label is part of the card's touch area.
Button* Card(SceneObject* parent, const std::string& name, const std::string& picture,
             const std::string& label, Vec3 pos, std::function<void()> onClick,
             const std::string& scene = "") {
  Button* b = kit::ImageButton(parent, name, Pic(picture), pos, {3.0f, 2.4f}, std::move(onClick));
  kit::Label(b->gameObject(), "Label", label, {0, -0.82f, 0}, 0.42f, kit::kWhite);
  OnlyWithScene(b, scene);
  return b;
}

}  // namespace

void BuildMenuScene() {
  kit::MainCamera();
  kit::Background("bg_meadow");
  MenuController* menu = kit::Navigation();
  Ref<MenuController> m(menu);
  auto call = [m](void (MenuController::*handler)()) {
    return [m, handler] {
      if (MenuController* mc = m.get()) (mc->*handler)();
    };
  };

  SceneObject* canvas = kit::UICanvas("Canvas", 0);
  // The title fades in, then greets the child with its own springy pulse.
  UIText* title =
      kit::Label(canvas, "Title", Words::Text("game.title"), {0, 4.05f, 0}, 0.9f, {0.95f, 0.45f, 0.2f, 1});
  title->gameObject()->AddComponent<FadeinText>();
  title->gameObject()->AddComponent<ObjectEffects>();
  // A kite and a bear beside the cards answer a poke with a shake, zoom or jump.
  kit::Decoration("KiteDecoration", "kite", {-4.9f, 4.0f, 1}, 1.0f, {2.2f, 2.0f}, -50);
  kit::Decoration("BearDecoration", "teddy_bear", {5.75f, -3.55f, 1}, 0.9f, {1.6f, 1.6f}, -50);
  // The menu comes in from a soft white, half a second.
  auto* fade = NewObject("Fade")->AddComponent<Fading>();
  fade->fadeOutTexture = Pic("overlay");
  fade->fadeSpeed = 2;

  // Seven cards in two rows, all inside the 4:3 area.
  const float row1 = 1.75f, row2 = -1.0f;
  Card(
      canvas, "CountingCard", "card_counting", Words::Text("menu.card.count"), {-4.8f, row1, 0},
      [m] {
        if (MenuController* mc = m.get()) mc->LoadScene("counting_scene");
      },
      "counting_scene");
  Button* compare = Card(canvas, "CompareCard", "card_compare", Words::Text("menu.card.compare"),
                         {-1.6f, row1, 0}, call(&MenuController::LoadCompareScene), "compare_basic");
  // With numbers up to 100, a small card on the compare card's corner compares
  // numbers alone; the compare card itself always opens the counters.
  struct ShownAtRange100 : Component {
    Ref<SceneObject> target;
    void Update() override {
      if (SceneObject* t = target.get()) t->SetActive(StaticArrays::upperRange == 100);
    }
  };
  Button* numbers = kit::ImageButton(compare->gameObject(), "CompareNumbersCard", Pic("card_compare_numbers"),
                                     {0.95f, 0.85f, 0}, {1.4f, 1.12f}, [m] {
                                       if (MenuController* mc = m.get()) mc->LoadScene("compare_scene");
                                     });
  OnlyWithScene(numbers, "compare_scene");
  numbers->gameObject()->SetActive(StaticArrays::upperRange == 100);
  compare->gameObject()->AddComponent<ShownAtRange100>()->target = numbers->gameObject();
  Card(canvas, "AdditionCard", "card_addition", Words::Text("menu.card.add"), {1.6f, row1, 0},
       call(&MenuController::LoadAdditionScene));
  Card(canvas, "SubtractionCard", "card_subtraction", Words::Text("menu.card.take_away"), {4.8f, row1, 0},
       call(&MenuController::LoadSubtractionScene));
  Card(
      canvas, "OrderingCard", "card_ordering", Words::Text("menu.card.order"), {-3.2f, row2, 0},
      [m] {
        if (MenuController* mc = m.get()) mc->LoadScene("sorting_scene");
      },
      "sorting_scene");
  Card(
      canvas, "PatternsCard", "card_patterns", Words::Text("menu.card.patterns"), {0, row2, 0},
      [m] {
        if (MenuController* mc = m.get()) mc->LoadScene("pattern_scene");
      },
      "pattern_scene");
  Card(canvas, "MultiplicationCard", "card_multiplication", Words::Text("menu.card.times_tables"),
       {3.2f, row2, 0}, call(&MenuController::ShowMultiplicationModeSelectionScreen),
       SceneManager::BuildIndexOf("multiplication_learn_scene") >= 0 ? "" : "multiplication_quiz_scene");

  // The grown-ups' row.
  const float low = -3.55f;
  Vec2 small{1.25f, 1.25f};
  kit::ImageButton(canvas, "SettingsButton", Pic("btn_settings"), {-3.3f, low, 0}, small, nullptr);
  kit::ImageButton(canvas, "PrivacyButton", Pic("btn_privacy"), {-1.1f, low, 0}, small,
                   call(&MenuController::ShowPrivacypolicyDialogue));
  kit::ImageButton(canvas, "RateButton", Pic("btn_rate"), {1.1f, low, 0}, small,
                   call(&MenuController::RateTheAppForGrownUps));
  Button* quitButton = kit::ImageButton(canvas, "QuitButton", Pic("btn_quit"), {3.3f, low, 0}, small,
                                        call(&MenuController::ShowQuitDialogue));
  quitButton->gameObject()->SetActive(Application::canQuit());  // a page cannot quit itself
  kit::Label(canvas, "Credits", Words::Text("menu.credits"), {0, -4.68f, 0}, 0.27f, kit::kInk, false);

  // Settings: numbers up to 20 or up to 100.
  SceneObject* settingsObj = Dialog(canvas, "SettingsDialog");
  auto* settings = settingsObj->AddComponent<Settings>();
  Ref<Settings> st(settings);
  SceneObject* sp = Panel(settingsObj, {9, 6});
  kit::Label(sp, "Heading", Words::Text("menu.settings.title"), {0, 1.9f, 0}, 0.6f);
  // A choice takes a tap anywhere on its box or its number: the picture and the
  // label lie on one touch area that carries the toggle.
  auto makeToggle = [&](const std::string& name, const std::string& label, float x) {
    UIImage* area = kit::Image(sp, name, Pic("overlay"), {x, -0.35f, 0}, {2.6f, 3.0f});
    area->color = {1, 1, 1, 0};
    UIImage* box = kit::Image(area->gameObject(), "Box", Pic("toggle_off"), {0, 0.55f, 0}, {1.3f, 1.3f});
    box->raycastTarget = false;
    UIImage* tick =
        kit::Image(area->gameObject(), "Checkmark", Pic("toggle_on"), {0, 0.55f, 0}, {1.3f, 1.3f});
    tick->raycastTarget = false;
    auto* t = area->gameObject()->AddComponent<Toggle>();
    t->checkmark = tick->gameObject();
    kit::Label(area->gameObject(), "Label", label, {0, -0.6f, 0}, 0.6f);
    return t;
  };
  Toggle* t20 = makeToggle("Toggle20", "20", -1.8f);
  Toggle* t100 = makeToggle("Toggle100", "100", 1.8f);
  settings->toggle20 = t20;
  settings->toggle100 = t100;
  // The two behave as one choice: touching the one that is on keeps it on.
  Ref<Toggle> r20(t20), r100(t100);
  auto choose = [st, r20, r100](int range) {
    return [st, r20, r100, range](bool) {
      if (r20) r20->SetIsOn(range == 20, false);
      if (r100) r100->SetIsOn(range == 100, false);
      if (Settings* s = st.get()) s->SetRange(range);
    };
  };
  t20->onValueChanged = choose(20);
  t100->onValueChanged = choose(100);
  kit::ImageButton(sp, "CloseButton", Pic("btn_close"), {3.9f, 2.4f, 0}, small, [st] {
    if (Settings* s = st.get()) s->CloseSettingsDialog();
  });
  canvas->Find("SettingsButton")->GetComponent<Button>()->onClick = [st] {
    if (Settings* s = st.get()) s->OpenSettingsDialog();
  };

  // Privacy notice: shown by itself until it has been closed once.
  SceneObject* privacy = Dialog(canvas, "PrivacyDialog");
  SceneObject* pp = Panel(privacy, {10, 6});
  kit::Label(pp, "Heading", Words::Text("menu.privacy.title"), {0, 2.0f, 0}, 0.6f);
  UIText* text =
      kit::Label(pp, "Text", Words::Text("menu.privacy.text"), {0, 0.3f, 0}, 0.42f, kit::kInk, false);
  text->size = {8.4f, 0};
  kit::ImageButton(pp, "CloseButton", Pic("btn_close"), {0, -1.9f, 0}, {1.4f, 1.4f},
                   call(&MenuController::HidePrivacypolicyDialogue));
  menu->privacyPolicyObj = privacy;

  // The grown-ups' gate before the store page: hold the button while the stars fill.
  SceneObject* gateObj = Dialog(canvas, "GrownUpGate");
  auto* gate = gateObj->AddComponent<GrownUpGate>();
  SceneObject* gp = Panel(gateObj, {8, 5.8f});
  kit::Label(gp, "Heading", Words::Text("menu.gate.title"), {-0.3f, 2.2f, 0}, 0.45f);
  UIImage* hold = kit::Image(gp, "HoldButton", Pic("btn_rate"), {0, -0.2f, 0}, {2.0f, 2.0f});
  gate->holdButton = hold;
  gate->unlit = Pic("star_empty");
  gate->lit = Pic("star_full");
  for (int k = 0; k < 12; ++k) {
    float a = kPi / 2 - 2 * kPi * static_cast<float>(k) / 12;
    UIImage* star = kit::Image(gp, "Ring" + std::to_string(k), gate->unlit,
                               {1.75f * std::cos(a), -0.2f + 1.75f * std::sin(a), 0}, {0.55f, 0.55f});
    star->raycastTarget = false;
    gate->ring.emplace_back(star);
  }
  Ref<GrownUpGate> g(gate);
  kit::ImageButton(gp, "CloseButton", Pic("btn_close"), {3.5f, 2.45f, 0}, small, [g] {
    if (GrownUpGate* x = g.get()) x->Close();
  });
  menu->grownUpGate = gate;

  // Quit: are you sure?
  SceneObject* quit = Dialog(canvas, "QuitDialog");
  SceneObject* qp = Panel(quit, {8, 5});
  kit::Label(qp, "Heading", Words::Text("menu.quit.title"), {0, 1.3f, 0}, 0.65f);
  kit::ImageButton(qp, "YesButton", Pic("btn_quit"), {-1.6f, -0.6f, 0}, {1.5f, 1.5f},
                   call(&MenuController::QuitGame));
  kit::ImageButton(qp, "NoButton", Pic("btn_play_again"), {1.6f, -0.6f, 0}, {1.5f, 1.5f},
                   call(&MenuController::HideQuitDialogue));
  menu->quitDialog = quit;

  // Times tables: learn them, or a quiz with a chosen table.
  SceneObject* mode = Dialog(canvas, "MultiplicationModeScreen");
  SceneObject* mp = Panel(mode, {11, 5.8f});
  kit::Label(mp, "Heading", Words::Text("menu.times.title"), {0, 1.95f, 0}, 0.65f);
  Card(mp, "LearnCard", "card_times_learn", Words::Text("menu.times.learn"), {-2.2f, -0.45f, 0},
       call(&MenuController::LoadMultiplicationTablesScene), "multiplication_learn_scene");
  Card(mp, "QuizCard", "card_times_quiz", Words::Text("menu.times.quiz"), {2.2f, -0.45f, 0},
       call(&MenuController::ShowMultiplicationQuizNoSelectionScreen), "multiplication_quiz_scene");
  kit::ImageButton(mp, "BackButton", Pic("btn_back"), {-4.5f, 2.0f, 0}, small,
                   call(&MenuController::HideMultiplicationModeSelectionScreen));
  menu->multiplicationModeSelectionScreen = mode;

  SceneObject* quizNo = Dialog(canvas, "MultiplicationQuizNoScreen");
  SceneObject* qn = Panel(quizNo, {11, 6.2f});
  kit::Label(qn, "Heading", Words::Text("menu.quiz.title"), {0, 2.2f, 0}, 0.65f);
  std::vector<int> tables = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (size_t i = 0; i < tables.size(); ++i) {
    int n = tables[i];
    float x = -3.6f + 1.8f * static_cast<float>(i % 5);
    float y = i < 5 ? 0.5f : -1.45f;
    Button* b =
        kit::ImageButton(qn, "Table" + std::to_string(n), Pic("btn_blank"), {x, y, 0}, {1.5f, 1.5f}, [m, n] {
          if (MenuController* mc = m.get()) mc->SelectAndLoadMultiplicationQuiz(n);
        });
    OnlyWithScene(b, "multiplication_quiz_scene");
    kit::Label(b->gameObject(), "Label", n == 0 ? Words::Text("menu.quiz.any") : std::to_string(n), {0, 0, 0},
               n == 0 ? 0.45f : 0.65f, kit::kWhite);
  }
  kit::ImageButton(qn, "BackButton", Pic("btn_back"), {-4.5f, 2.2f, 0}, small,
                   call(&MenuController::HideMultiplicationQuizNoSelectionScreen));
  menu->multiplicationQuizNoSelectionScreen = quizNo;
}

}  // namespace tt
