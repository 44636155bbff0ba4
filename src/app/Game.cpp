#include "app/Game.h"

#include <string>

#include "core/ProgressbarScript.h"
#include "core/Startup.h"
#include "core/StaticArrays.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {
// Scenes registered after the game's (the demo) are not the game's.
int& GameSceneCount() {
  static int n = 0;
  return n;
}
constexpr const char* kBootScene = "boot_into";
}  // namespace

void RegisterGameScenes() {
  // Build order: 0 the start-up scene, 1 the scene that loads the menu.
  SceneManager::Register("startup", BuildStartupScene);
  SceneManager::Register("loader", BuildLoaderScene, [] { return StepLoadingWork(); });
  SceneManager::Register("menu", BuildMenuScene);
  RegisterRewardScenes();
  RegisterArithmeticScenes();
  GameSceneCount() = SceneManager::sceneCount();
}

bool BootInto(std::string_view name) {
  int index = SceneManager::BuildIndexOf(name);
  if (index < 0) {
    LogError("no scene '" + std::string(name) + "' to start");
    return false;
  }
  if (index >= GameSceneCount() || name == "startup" || name == "loader") return Engine::Get().Boot(index);

  // What start-up does before the menu: the device kind, the stored range, and the
  // narrator and bar that live for the whole run. Registered here only, after the
  // game's scenes, so build indices stay as they are.
  if (SceneManager::BuildIndexOf(kBootScene) < 0) {
    SceneManager::Register(kBootScene, [] {
      StaticArrays::isTouchDevice = Application::isMobilePlatform();
      StaticArrays::upperRange = StoredRange();
      kit::MainCamera();
      BuildPersistentShell();
    });
  }
  if (!Engine::Get().Boot(kBootScene)) return false;

  // What the menu's handler for the scene does.
  std::string scene(name);
  if (scene == "addition_basic" || scene == "addition_scene") StaticArrays::operation = "+";
  if (scene == "subtraction_basic" || scene == "subtraction_scene") StaticArrays::operation = "-";
  if (scene == "multiplication_learn_scene") {
    StaticArrays::currentScene = scene;  // no set: the tables neither count nor show the bar
  } else if (scene != "menu" && scene != "winscene") {
    StaticArrays::gameNo = 0;
    if (ProgressbarScript* bar = ProgressbarScript::instance.get()) bar->ResetProgress();
    StaticArrays::currentScene = scene;
  }
  // The switch comes at the end of the first frame, once the shell has kept itself alive.
  return SceneManager::LoadScene(index);
}

}  // namespace tt
