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
  // In front of everything for grown-ups (ForGrownUps); without one they open at once.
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
  // The grown-ups' gate, then what they asked for (the settings, the rate link,
  // the quit dialog, a progress screen): the one way to anything for grown-ups.
  void ForGrownUps(std::function<void()> then);
  // Opens RateUrl().
  void RateTheApp();
  // A screen an activity's card opens first (the times tables' choice), and back.
  void ShowScreen(SceneObject* screen);
  void HideScreen(SceneObject* screen);
  // The speaker button: the question being asked, in full (activity::SetQuestion),
  // as an answer to the child's touch; without one, the instruction of the running
  // scene's activity.
  void PlayInstruction();

  // Where the rate button leads on this platform: the software centre's page of the
  // game where one handles appstream:// links, else the project's page; empty where
  // neither opens (and the button is not shown).
  static std::string RateUrl();

 private:
  void StartSet(const std::string& scene);
};

}  // namespace tt
