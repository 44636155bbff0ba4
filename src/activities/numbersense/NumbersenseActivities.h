#pragma once
// The number-sense activities: counting, comparing with the < = > symbols, ordering
// four tiles and picture patterns. Their descriptors (NumbersenseActivities.cpp)
// name the scenes built in this folder.
#include <string>

#include "core/Activity.h"
#include "platform/Math.h"

namespace tt {

// Counting, comparing, ordering and patterns, in menu order.
void AddNumbersenseActivities(ActivityList& list);

void BuildCountingScene();      // "counting_scene" (CountingScene.cpp)
void BuildCompareBasicScene();  // "compare_basic" (CompareBasicScene.cpp)
void BuildCompareScene();       // "compare_scene" (CompareScene.cpp)
void BuildSortingScene();       // "sorting_scene" (SortingScene.cpp)
void BuildPatternScene();       // "pattern_scene" (PatternScene.cpp)

// The slot and the three draggable symbols both comparing scenes share.
class SceneObject;
void BuildCompareSymbols(SceneObject** lesser, SceneObject** equal, SceneObject** greater, SceneObject** slot,
                         float slotY);
// A number of the comparing scenes that says itself when touched and pulses while
// the statement is read: "?" until the controller numbers it.
SceneObject* CompareNumber(const std::string& name, SceneObject* parent, Vec3 pos, float scale,
                           Vec2 touchSize);
// What the three symbols mean, told at the first comparing set: on the controller's object.
class SignsExplanation;
SignsExplanation* ExplainSigns(SceneObject* on, SceneObject* lesser, SceneObject* equal,
                               SceneObject* greater);

}  // namespace tt
