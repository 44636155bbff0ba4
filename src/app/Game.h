#pragma once
// Registers every scene of the game in build order, and opens one directly: the
// shell's scenes first, then each activity's from the game's list of descriptors
// (core/Activity.h), which it sets.
#include <string>
#include <string_view>
#include <vector>

namespace tt {
// Also sets the game's activities; call it once the assets and the catalogue are
// loaded: a descriptor naming a picture or clip they lack logs an error line. A
// list of the manifest's groups a scene builds from that is missing or empty gives
// false and one line in *error (logged when error is nullptr), and nothing is set.
bool RegisterGameScenes(std::string* error = nullptr);
// The scenes that start a question set, in build order.
std::vector<std::string> ActivityScenes();
// Every scene a card of the menu opens, in build order: the activity scenes and
// those only visited (learning the tables).
std::vector<std::string> MenuScenes();

// Starts the game in the named scene (--scene) as if the child had come there
// from the menu: start-up's persistent objects first (narrator, progress bar,
// stored range, device kind), then the game state the menu's handler for that
// scene would set (a new set, the arithmetic operation by the scene's name).
// Start-up's own scenes and scenes that are not the game's (the demo) start as
// they are. False, with one line, for an unknown scene.
bool BootInto(std::string_view name);
}  // namespace tt
