#pragma once
// The arithmetic activities: adding and taking away, with counters (numbers up to
// 20) or with floating answers (up to 100). Their descriptors
// (ArithmeticActivities.cpp) name the scenes built in this folder.
#include "core/Activity.h"

namespace tt {

// Adding and taking away, in menu order.
void AddArithmeticActivities(ActivityList& list);

void BuildAdditionBasicScene();     // "addition_basic" (AdditionBasicScene.cpp)
void BuildSubtractionBasicScene();  // "subtraction_basic" (SubtractionBasicScene.cpp)
void BuildFloatingScene();          // "addition_scene" and "subtraction_scene" (FloatingScene.cpp)

}  // namespace tt
