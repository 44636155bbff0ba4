#include "scenes/Scenes.h"

namespace tt {

// The reward scene is not built yet.
void RegisterRewardScenes() {}

}  // namespace tt
