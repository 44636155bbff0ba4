#pragma once
// The scene files: each builds its scene's objects, layout and wiring. The game's
// table of scenes (src/app/Game.cpp) puts them in build order under their names.
#include <string>

#include "platform/Math.h"

namespace tt {

void BuildStartupScene();              // build index 0: splash and loading bar
void BuildLoaderScene();               // build index 1: the narrator and the progress bar, then "menu"
void BuildMenuScene();                 // "menu"
void BuildWinScene();                  // "winscene"
void BuildAdditionBasicScene();        // "addition_basic"
void BuildSubtractionBasicScene();     // "subtraction_basic"
void BuildFloatingScene();             // "addition_scene" and "subtraction_scene"
void BuildSortingScene();              // "sorting_scene"
void BuildPatternScene();              // "pattern_scene"
void BuildMultiplicationLearnScene();  // "multiplication_learn_scene"
void BuildMultiplicationQuizScene();   // "multiplication_quiz_scene"
void BuildCountingScene();             // "counting_scene"
void BuildCompareBasicScene();         // "compare_basic"
void BuildCompareScene();              // "compare_scene"
// The slot and the three draggable symbols both comparing scenes share.
class SceneObject;
void BuildCompareSymbols(SceneObject** lesser, SceneObject** equal, SceneObject** greater, SceneObject** slot,
                         float slotY);
// A number of the comparing scenes that says itself when touched and pulses while
// the statement is read: "?" until the controller numbers it.
SceneObject* CompareNumber(const std::string& name, SceneObject* parent, Vec3 pos, float scale,
                           Vec2 touchSize);

// The narrator and the progress bar that live for the whole run (scene 1 makes
// them; tests that open a scene directly may make them too).
void BuildPersistentShell();

}  // namespace tt
