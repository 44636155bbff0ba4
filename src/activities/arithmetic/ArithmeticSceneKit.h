#pragma once
// What the arithmetic scenes share: the question board, the answer bubbles and
// their free space, the surroundings, and the counter slots of the addition scene.
#include <array>
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt::arith_scene {

inline constexpr int kCounterOrder = 3;
// Bubble k is drawn at 4 + 2k and its label just above it, so a label is never
// drawn over another bubble.
inline constexpr int kBubbleOrder = 4;
// In front of the bubbles, for the completion's move over them; a darting bubble
// (98, 99) still comes in front of it.
inline constexpr int kBoardOrder = 20;

// Free space for the bubbles' centres, inside the 4:3 area and a bubble's radius
// (0.75) away from the screen edges: below the counters, or below the board.
inline constexpr Rect kBelowCounters{-5.75f, -4.0f, 11.5f, 1.2f};
inline constexpr Rect kBelowBoard{-5.75f, -4.0f, 11.5f, 4.9f};

struct Board {
  SceneObject* object;
  TextMesh* text;
};
// The board carries the collider and the text; its picture is a child.
Board QuestionBoard(Vec3 pos);
// Bubble k ("option<k>"): label first, its burst second.
SceneObject* AnswerBubble(int k, Vec3 pos, Rect area);
// The four bubbles of the counters' activities start spread along their band.
Vec3 CounterBubbleAt(int i);
// Camera, background, the home and speaker buttons.
void Surroundings(const std::string& background);
// One addend's 14 counter slots around centre.
std::array<Ref<SceneObject>, 14> CounterSlots(const std::string& name, Vec3 centre);

}  // namespace tt::arith_scene
