#include "app/Game.h"

#include "platform/Engine.h"

namespace tt {

void RegisterGameScenes() {
  // Until the game's own scenes exist, one empty start-up scene keeps the loop running.
  SceneManager::Register("startup", [] { NewObject("Main Camera"); });
}

}  // namespace tt
