#pragma once
// The scene files: each builds its scene's objects, layout and wiring.
namespace tt {

void BuildStartupScene();  // build index 0: splash and loading bar
void BuildLoaderScene();   // build index 1: the narrator and the progress bar, then "menu"
void BuildMenuScene();     // "menu"
// The narrator and the progress bar that live for the whole run (scene 1 makes
// them; tests that open a scene directly may make them too).
void BuildPersistentShell();

// Each group registers its scenes by their fixed names.
void RegisterRewardScenes();      // "winscene"
void RegisterArithmeticScenes();  // "addition_basic", "subtraction_basic", "addition_scene", "subtraction_scene"

}  // namespace tt
