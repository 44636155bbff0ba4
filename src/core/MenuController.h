#pragma once
// Navigation: starts every activity (a question set), opens the menu's dialogs,
// and serves the home, play-again and instruction buttons of every scene.
#include <functional>
#include <string>

#include "platform/Object.h"

namespace tt {

class GrownUpGate;

class MenuController : public Component {
 public:
  Ref<SceneObject> quitDialog;
  Ref<SceneObject> privacyPolicyObj;  // only in "menu"
  Ref<SceneObject> multiplicationModeSelectionScreen;
  Ref<SceneObject> multiplicationQuizNoSelectionScreen;
  // In front of the store page; without one the page opens at once.
  Ref<GrownUpGate> grownUpGate;
  static constexpr const char* PRIVACY_COOKIE = "privacy";

  void Awake() override;
  void Start() override;
  // Escape or the back button.
  void Update() override;

  void LoadScene(std::string sceneName);
  void LoadAdditionScene();
  void LoadSubtractionScene();
  void LoadCompareScene();
  void SelectAndLoadMultiplicationQuiz(int number);
  void LoadMultiplicationTablesScene();
  void ContinueClicked();
  void HomeButtonClicked();
  void LoadMenuScene();
  void ShowQuitDialogue();
  void HideQuitDialogue();
  void QuitGame();
  void ShowPrivacypolicyDialogue();
  void HidePrivacypolicyDialogue();
  void RateTheApp();
  // The rate button: the grown-ups' gate first, then the store page.
  void RateTheAppForGrownUps();
  void ShowMultiplicationModeSelectionScreen();
  void HideMultiplicationModeSelectionScreen();
  void ShowMultiplicationQuizNoSelectionScreen();
  void HideMultiplicationQuizNoSelectionScreen();
  void PlayCountingQuestion();
  void PlayCompareQuestion();
  void PlayAddOrSubtractQuestion();
  void PlayPatternQuestion();
  // The ordering instruction of the question's direction. The ordering scene
  // wires sortingAscending to its controller, so core knows no activity.
  std::function<bool()> sortingAscending;
  void PlaySortingQuestion();

  // The store page of the app: the store's address, /store/apps/details, ?id=<package>.
  static std::string StoreUrl();

 private:
  void StartSet(const std::string& scene);
};

}  // namespace tt
