// The arithmetic scenes: addition with counters and subtraction with bites for
// numbers up to 20, floating-answer addition and subtraction up to 100.
#include <array>
#include <cmath>
#include <string>

#include "activities/arithmetic/AdditionController_Basic.h"
#include "activities/arithmetic/FloatingObj.h"
#include "activities/arithmetic/FloatingObjCreator_Relaxed.h"
#include "activities/arithmetic/SubtractionController_Basic.h"
#include "core/MenuController.h"
#include "narration/Data.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {

using kit::Pic;

constexpr int kCounterOrder = 3;
// Bubble k is drawn at 4 + 2k and its label just above it, so a label is never
// drawn over another bubble.
constexpr int kBubbleOrder = 4;
// In front of the bubbles, for the completion's move over them; a darting bubble
// (98, 99) still comes in front of it.
constexpr int kBoardOrder = 20;

// Free space for the bubbles' centres, inside the 4:3 area and a bubble's radius
// (0.75) away from the screen edges: below the counters, or below the board.
constexpr Rect kBelowCounters{-5.75f, -4.0f, 11.5f, 1.2f};
constexpr Rect kBelowBoard{-5.75f, -4.0f, 11.5f, 4.9f};

struct Board {
  SceneObject* object;
  TextMesh* text;
};

// The board carries the collider and the text at scale 1; its picture is a child,
// so that the completion's absolute scales (1.5 and 2) still fit the 4:3 width.
// The text on the board itself gives it the board's draw order for touches too.
Board QuestionBoard(Vec3 pos) {
  SceneObject* board = NewObject("question_board");
  board->localPosition = pos;
  SceneObject* art = kit::SpriteObject("Art", Pic("question_board"), {0, 0, 0}, kBoardOrder, board);
  art->localScale = {0.8f, 0.8f, 1};
  board->AddComponent<BoxCollider2D>()->size = {6.0f, 1.6f};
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
  // Round like the picture (1.5 units across), not its square.
  for (int k = 0; k < 16; ++k) {
    float a = 2 * kPi * static_cast<float>(k) / 16;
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
void Surroundings(const std::string& background) {
  kit::MainCamera();
  kit::Background(background);
  MenuController* menu = kit::Navigation();
  SceneObject* canvas = kit::UICanvas("Canvas", 10);
  kit::HomeButton(canvas, menu);
  Ref<MenuController> m(menu);
  kit::ImageButton(canvas, "SpeakerButton", Pic("btn_speaker"), {5.8f, 4.2f, 0}, {1.3f, 1.3f}, [m] {
    if (MenuController* mc = m.get()) mc->PlayAddOrSubtractQuestion();
  });
}

// One addend's 14 slots. 0-4: one, a row of two, a triangle, a square and a die's
// five around the group's centre; 5-13: a 3 x 3 grid in rows from the top, so 6 to
// 9 read as two or three rows.
std::array<Ref<SceneObject>, 14> CounterSlots(const std::string& name, Vec3 centre) {
  SceneObject* group = NewObject(name);
  group->localPosition = centre;
  const float a = 0.8f, s = 1.25f;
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

void BuildAdditionBasicScene() {
  Surroundings("bg_garden");
  Board board = QuestionBoard({0, 2.75f, 0});
  auto* ctl = NewObject("AdditionController")->AddComponent<AdditionController_Basic>();
  ctl->question = board.text;
  ctl->questionBoard = board.object;
  ctl->leftObjects = CounterSlots("left", {-3.6f, -0.15f, 0});
  ctl->rightObjects = CounterSlots("right", {3.6f, -0.15f, 0});
  SceneObject* plus = kit::SpriteObject("plus_sign", Pic("plus_sign"), {0, -0.15f, 0}, kCounterOrder);
  plus->localScale = {1.3f, 1.3f, 1};
  plus->SetActive(false);
  ctl->plusSymbol = plus;
  for (int i = 0; i < 4; ++i) ctl->optionObjects[i] = AnswerBubble(i, CounterBubbleAt(i), kBelowCounters);
}

void BuildSubtractionBasicScene() {
  Surroundings("bg_meadow");
  Board board = QuestionBoard({0, 2.75f, 0});
  auto* ctl = NewObject("SubtractionController")->AddComponent<SubtractionController_Basic>();
  ctl->question = board.text;
  ctl->questionBoard = board.object;
  ctl->fullObjectSprites = Data::SpriteGroup("fullObjectSprites");
  ctl->biteObjectSprites = Data::SpriteGroup("biteObjectSprites");
  // Two rows of five; slot 5 under slot 0.
  SceneObject* row = NewObject("objects");
  for (int i = 0; i < 10; ++i) {
    Vec3 p{-2.8f + 1.4f * static_cast<float>(i % 5), i < 5 ? 0.6f : -0.85f, 0};
    SceneObject* o = kit::SpriteObject("object" + std::to_string(i), nullptr, p, kCounterOrder, row);
    o->localScale = {0.9f, 0.9f, 1};
    o->SetActive(false);
    ctl->objects[i] = o;
  }
  for (int i = 0; i < 4; ++i) ctl->optionObjects[i] = AnswerBubble(i, CounterBubbleAt(i), kBelowCounters);
}

void BuildFloatingScene() {
  Surroundings("bg_sky");
  Board board = QuestionBoard({0, 2.6f, 0});
  auto* ctl = NewObject("FloatingObjCreator")->AddComponent<FloatingObjCreator_Relaxed>();
  ctl->question = board.text;
  ctl->questionBoard = board.object;
  // Two staggered rows of four, apart from each other.
  const float xs[4] = {-4.6f, -1.6f, 1.4f, 4.4f};
  for (int i = 0; i < 8; ++i) {
    Vec3 p{xs[i % 4] + (i < 4 ? 0.f : 0.8f), i < 4 ? 0.2f : -2.6f, 0};
    ctl->optionObjects[i] = AnswerBubble(i, p, kBelowBoard);
  }
}

}  // namespace

void RegisterArithmeticScenes() {
  SceneManager::Register("addition_basic", BuildAdditionBasicScene);
  SceneManager::Register("subtraction_basic", BuildSubtractionBasicScene);
  SceneManager::Register("addition_scene", BuildFloatingScene);
  SceneManager::Register("subtraction_scene", BuildFloatingScene);
}

}  // namespace tt
