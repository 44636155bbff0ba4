#include "activities/arithmetic/ArithmeticSceneKit.h"

#include <cmath>

#include "activities/arithmetic/FloatingObj.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"

namespace tt::arith_scene {

using kit::Pic;

// The board carries the collider and the text at scale 1; its picture is a child,
// so that the completion's absolute scales (1.5 and 2) still fit the 4:3 width.
// The text on the board itself gives it the board's draw order for touches too.
Board QuestionBoard(Vec3 pos) {
  SceneObject* board = NewObject("question_board");
  board->localPosition = pos;
  SceneObject* art = kit::SpriteObject("Art", Pic("question_board"), {0, 0, 0}, kBoardOrder, board);
  art->localScale = {0.8f, 0.8f, 1};
  board->AddComponent<BoxCollider2D>()->size = {6.0f, 1.6f};
  kit::Finger(board);
  auto* text = board->AddComponent<TextMesh>();
  text->fontSize = 0.8f;
  text->color = kit::kInk;
  text->sortingOrder = kBoardOrder + 1;
  text->bold = true;
  text->font = "andika";
  return {board, text};
}

// A numbered bubble: label first, its burst second (the floating activity takes
// the burst by that index).
SceneObject* AnswerBubble(int k, Vec3 pos, Rect area) {
  const int order = kBubbleOrder + 2 * k;
  SceneObject* o = kit::SpriteObject("option" + std::to_string(k), Pic("answer_bubble"), pos, order);
  auto* poly = o->AddComponent<PolygonCollider2D>();
  kit::Finger(o);
  // Round like the picture (1.5 units across), not its square.
  for (int j = 0; j < 16; ++j) {
    float a = 2 * kPi * static_cast<float>(j) / 16;
    poly->points.push_back({0.74f * std::cos(a), 0.74f * std::sin(a)});
  }
  o->AddComponent<Rigidbody2D>()->gravityScale = 0;
  o->AddComponent<FloatingObj>()->freeArea = area;
  // Until the activity numbers it.
  TextMesh* label = kit::Text("Label", "?", {0, 0, 0}, 0.7f, kit::kInk, order + 1, o);
  label->bold = true;
  SceneObject* burstObj = NewObject("Burst", o);
  auto* burst = burstObj->AddComponent<ParticleSystem>();
  burst->sprite = Pic("sparkle");
  burst->burstCount = 24;
  burst->lifetime = 0.9f;
  burst->speedMin = 2;
  burst->speedMax = 5;
  burst->gravity = 3;
  burst->startSize = 0.4f;
  burst->endSize = 0.08f;
  burst->startColor = {1, 0.9f, 0.35f, 1};
  burst->endColor = {1, 0.6f, 0.9f, 0};
  return o;
}

// The four bubbles of the counters' activities start spread along their band.
Vec3 CounterBubbleAt(int i) { return {-4.5f + 3.0f * static_cast<float>(i), i % 2 ? -3.0f : -3.8f, 0}; }

// Camera, background, the home and speaker buttons.
void Surroundings(const std::string& background) { kit::ActivitySurroundings(background); }

// One addend's 14 slots. 0-4: one, a row of two, a triangle, a square and a die's
// five around the group's centre; 5-13: a 3 x 3 grid in rows from the top, so 6 to
// 9 read as two or three rows.
std::array<Ref<SceneObject>, 14> CounterSlots(const std::string& name, Vec3 centre) {
  SceneObject* group = NewObject(name);
  group->localPosition = centre;
  // The die's corners a counter's width (1.08) clear of its middle, so none overlap.
  const float a = 1.1f, s = 1.25f;
  std::array<Vec3, 14> at{
      Vec3{0, 0, 0}, Vec3{-a, a, 0}, Vec3{a, a, 0}, Vec3{-a, -a, 0}, Vec3{a, -a, 0},
  };
  for (int k = 0; k < 9; ++k) at[5 + k] = {(k % 3 - 1) * s, (1 - k / 3) * s, 0};
  std::array<Ref<SceneObject>, 14> slots{};
  for (int i = 0; i < 14; ++i) {
    SceneObject* c = kit::SpriteObject(name + std::to_string(i), nullptr, at[i], kCounterOrder, group);
    c->localScale = {0.9f, 0.9f, 1};
    c->SetActive(false);
    slots[i] = c;
  }
  return slots;
}

}  // namespace tt::arith_scene
