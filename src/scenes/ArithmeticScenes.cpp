#include "scenes/Scenes.h"

namespace tt {

// The arithmetic scenes are not built yet.
void RegisterArithmeticScenes() {}

}  // namespace tt
