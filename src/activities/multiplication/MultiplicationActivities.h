#pragma once
// The times tables: a screen to learn them and a quiz, both behind one card that
// opens the choice first. The descriptor (MultiplicationActivities.cpp) names the
// scenes built in this folder and the menu's screens it builds.
#include "core/Activity.h"

namespace tt {

void AddMultiplicationActivities(ActivityList& list);

void BuildMultiplicationLearnScene();  // "multiplication_learn_scene" (MultiplicationLearnScene.cpp)
void BuildMultiplicationQuizScene();   // "multiplication_quiz_scene" (MultiplicationQuizScene.cpp)
// On the menu's canvas: learn or quiz, and then which table (MultiplicationScreens.cpp).
// Returns the first screen, which the card opens.
SceneObject* BuildTimesTablesScreens(SceneObject* canvas, MenuController* menu);

}  // namespace tt
