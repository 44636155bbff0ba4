#pragma once
// Navigation: starts every activity (a question set), opens the menu's dialogs,
// and serves the home, play-again and instruction buttons of every scene.
#include <string>

#include "platform/Object.h"

namespace tt {

class GrownUpGate;

class MenuController : public Component {
 public:
  Ref<SceneObject> quitDialog;
  Ref<SceneObject> privacyPolicyObj;  // only in "menu"
  // In front of the store page; without one the page opens at once.
  Ref<GrownUpGate> grownUpGate;
  static constexpr const char* PRIVACY_COOKIE = "privacy";

  void Awake() override;
  void Start() override;
  // Escape or the back button.
  void Update() override;

  // Starts a question set in the scene.
  void LoadScene(std::string sceneName);
  // An activity's card: what its descriptor opens at the range the child plays
  // (core/Activity.h), a set or a visit, with its operation.
  void OpenActivity(const std::string& activity);
  // One scene of an activity, as its descriptor says: a set, or a visit.
  void OpenScene(const std::string& scene);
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
  // A screen an activity's card opens first (the times tables' choice), and back.
  void ShowScreen(SceneObject* screen);
  void HideScreen(SceneObject* screen);
  // The speaker button: the question being asked, in full (activity::SetQuestion),
  // as an answer to the child's touch; without one, the instruction of the running
  // scene's activity.
  void PlayInstruction();

  // The store page of the app: the store's address, /store/apps/details, ?id=<package>.
  static std::string StoreUrl();

 private:
  void StartSet(const std::string& scene);
};

}  // namespace tt
