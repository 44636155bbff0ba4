#pragma once
// The shell's scene files: each builds its scene's objects, layout and wiring. The
// game's table of scenes (src/app/Game.cpp) puts them first in build order under
// their names; the activities' scenes are in their folders (src/activities/) and
// come from their descriptors.

#include <string>
#include <vector>

namespace tt {

void BuildStartupScene();   // build index 0: splash and loading bar
void BuildLoaderScene();    // build index 1: the narrator and the progress bar, then "menu"
void BuildMenuScene();      // "menu"
void BuildWinScene();       // "winscene"
void BuildGoodbyeScene();   // "goodbye": the day's play time is used up
void BuildProgressScene();  // "progress": what was played, for grown-ups past the gate

// The lists of the manifest's groups the reward scene builds from.
const std::vector<std::string>& WinSceneGroups();

// The loading screen in place of a scene whose part of the assets is still on its
// way (empty: every part); the scene follows once it is in.
void BuildWaitingScene(const std::string& part);

// The narrator and the progress bar that live for the whole run (scene 1 makes
// them; tests that open a scene directly may make them too).
void BuildPersistentShell();

}  // namespace tt
