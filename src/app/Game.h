#pragma once
// Registers every scene of the game in build order.
namespace tt {
void RegisterGameScenes();
}
