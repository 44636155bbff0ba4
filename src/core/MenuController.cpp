#include "core/MenuController.h"

#include "core/ActivityKit.h"
#include "core/GrownUpGate.h"
#include "core/ProgressbarScript.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/Tween.h"
#include "platform/Url.h"

namespace tt {

namespace {
using activity::Narrator;

void DialogClip() {
  if (AudioObject* n = Narrator()) n->PlayDialogDisplayClip();
}

// Grows an object from nothing to the scale it has.
void GrowIn(SceneObject* o, Ease ease) {
  if (o) Tween::ScaleFrom(o, {0, 0, 0}, 0.5f, ease);
}

SceneObject* FirstChild(const Ref<SceneObject>& o) { return o ? o->child(0) : nullptr; }
}  // namespace

void MenuController::Awake() { Time::SetTimeScale(1); }

void MenuController::Start() {
  if (SceneObject* p = privacyPolicyObj.get(); p && Preferences::GetInt(PRIVACY_COOKIE, 0) == 0)
    p->SetActive(true);
}

void MenuController::Update() {
  if (!Application::TakeBackRequest()) return;
  SceneObject* quit = quitDialog.get();
  if (SceneManager::activeSceneName() != "menu") {
    HomeButtonClicked();
  } else if (quit && quit->activeSelf()) {
    QuitGame();
  } else {
    // The quit dialog is drawn over any other that is open, and asks first.
    ShowQuitDialogue();
  }
}

void MenuController::StartSet(const std::string& scene) {
  DialogClip();
  StaticArrays::gameNo = 0;
  if (ProgressbarScript* bar = ProgressbarScript::instance.get()) bar->ResetProgress();
  StaticArrays::currentScene = scene;
}

void MenuController::LoadScene(std::string sceneName) {
  StartSet(sceneName);
  SceneManager::LoadScene(sceneName);
}

void MenuController::LoadAdditionScene() {
  StartSet(StaticArrays::upperRange == 20 ? "addition_basic" : "addition_scene");
  StaticArrays::operation = "+";
  SceneManager::LoadScene(StaticArrays::currentScene);
}

void MenuController::LoadSubtractionScene() {
  StartSet(StaticArrays::upperRange == 20 ? "subtraction_basic" : "subtraction_scene");
  StaticArrays::operation = "-";
  SceneManager::LoadScene(StaticArrays::currentScene);
}

void MenuController::LoadCompareScene() {
  StartSet("compare_basic");
  SceneManager::LoadScene("compare_basic");
}

void MenuController::SelectAndLoadMultiplicationQuiz(int number) {
  StaticArrays::multiplicationQuizNumber = number;
  LoadScene("multiplication_quiz_scene");
}

void MenuController::LoadMultiplicationTablesScene() {
  DialogClip();
  StaticArrays::currentScene = "multiplication_learn_scene";
  SceneManager::LoadScene("multiplication_learn_scene");
}

void MenuController::ContinueClicked() {
  StaticArrays::gameNo = 0;
  if (ProgressbarScript* bar = ProgressbarScript::instance.get()) bar->ResetProgress();
  SceneManager::LoadScene(StaticArrays::currentScene);
}

void MenuController::HomeButtonClicked() {
  AudioObject* n = Narrator();
  if (n && n->audio) n->audio->Stop();
  DialogClip();
  if (ProgressbarScript* bar = ProgressbarScript::instance.get()) bar->HideProgressbar();
  SceneManager::LoadScene("menu");
}

void MenuController::LoadMenuScene() { HomeButtonClicked(); }

void MenuController::ShowQuitDialogue() {
  DialogClip();
  if (SceneObject* d = quitDialog.get()) {
    d->SetActive(true);
    GrowIn(FirstChild(quitDialog), Ease::OutExpo);
  }
}

void MenuController::HideQuitDialogue() {
  if (SceneObject* d = quitDialog.get()) d->SetActive(false);
}

void MenuController::QuitGame() { Application::Quit(); }

void MenuController::ShowPrivacypolicyDialogue() {
  DialogClip();
  if (SceneObject* p = privacyPolicyObj.get()) {
    p->SetActive(true);
    GrowIn(FirstChild(privacyPolicyObj), Ease::OutExpo);
  }
}

void MenuController::HidePrivacypolicyDialogue() {
  // Kept in memory; saved with the next explicit save or at quit.
  Preferences::SetInt(PRIVACY_COOKIE, 1);
  if (SceneObject* p = privacyPolicyObj.get()) p->SetActive(false);
}

std::string MenuController::StoreUrl() {
  std::string base = Application::storeAddress();
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/store/apps/details?id=" + PercentEncode(Application::identifier());
}

void MenuController::RateTheApp() { Application::OpenURL(StoreUrl()); }

void MenuController::RateTheAppForGrownUps() {
  GrownUpGate* gate = grownUpGate.get();
  if (!gate) {
    RateTheApp();
    return;
  }
  Ref<MenuController> self(this);
  gate->Open([self] {
    if (MenuController* m = self.get()) m->RateTheApp();
  });
}

void MenuController::ShowMultiplicationModeSelectionScreen() {
  DialogClip();
  if (SceneObject* s = multiplicationModeSelectionScreen.get()) {
    s->SetActive(true);
    GrowIn(s, Ease::OutQuad);
  }
}

void MenuController::HideMultiplicationModeSelectionScreen() {
  DialogClip();
  if (SceneObject* s = multiplicationQuizNoSelectionScreen.get()) s->SetActive(false);
  if (SceneObject* s = multiplicationModeSelectionScreen.get()) s->SetActive(false);
}

void MenuController::ShowMultiplicationQuizNoSelectionScreen() {
  DialogClip();
  if (SceneObject* s = multiplicationQuizNoSelectionScreen.get()) {
    s->SetActive(true);
    GrowIn(s, Ease::OutQuad);
  }
}

void MenuController::HideMultiplicationQuizNoSelectionScreen() {
  DialogClip();
  if (SceneObject* s = multiplicationQuizNoSelectionScreen.get()) s->SetActive(false);
}

void MenuController::PlayCountingQuestion() {
  if (AudioObject* n = Narrator(); n && n->data) n->PlayQuestionClip(n->data->countQuestion);
}
void MenuController::PlayCompareQuestion() {
  if (AudioObject* n = Narrator(); n && n->data) n->PlayQuestionClip(n->data->compareQuestion);
}
void MenuController::PlayAddOrSubtractQuestion() {
  if (AudioObject* n = Narrator(); n && n->data) n->PlayQuestionClip(n->data->addSubtractQuestion);
}
void MenuController::PlayPatternQuestion() {
  if (AudioObject* n = Narrator(); n && n->data) n->PlayQuestionClip(n->data->patternQuestion);
}
void MenuController::PlaySortingQuestion() {
  AudioObject* n = Narrator();
  if (!n || !n->data || !sortingAscending) return;
  n->PlayQuestionClip(sortingAscending() ? n->data->ascendingQuestion : n->data->descendingQuestion);
}

}  // namespace tt
