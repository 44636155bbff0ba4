#include "app/Game.h"

#include "platform/Engine.h"
#include "scenes/Scenes.h"

namespace tt {

void RegisterGameScenes() {
  // Build order: 0 the start-up scene, 1 the scene that loads the menu.
  SceneManager::Register("startup", BuildStartupScene);
  SceneManager::Register("loader", BuildLoaderScene, [] { return StepLoadingWork(); });
  SceneManager::Register("menu", BuildMenuScene);
  RegisterRewardScenes();
  RegisterArithmeticScenes();
}

}  // namespace tt
