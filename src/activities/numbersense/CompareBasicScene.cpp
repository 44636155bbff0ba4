// "compare_basic": two numbers with their counters, the slot between them and the
// three symbols below, to be dragged into the slot.
#include <array>
#include <string>

#include "activities/numbersense/MaxMinController_Basic.h"
#include "activities/numbersense/MaxMin_Draggable.h"
#include "activities/numbersense/NumbersenseActivities.h"
#include "effects/ObjectEffects.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"

namespace tt {

namespace {

using kit::Pic;

constexpr float kGroupY = 0.5f;
constexpr float kGroupX = 3.8f;

// A number above its counters, at the scale 0.2 of a one-digit number; 0.3 at the
// group's middle when no counters are shown (the controller's choice).
SceneObject* Number(const std::string& name, SceneObject* group) {
  return CompareNumber(name, group, {0, 2.35f, 0}, 0.2f, {8.0f, 7.0f});
}

// 0 the middle, 1 and 2 beside it, 3 and 4 the top corners, 5 and 6 the bottom
// corners, 7 and 8 above and below the middle.
std::array<Ref<SceneObject>, 9> Counters(const std::string& name, SceneObject* group) {
  const Vec3 at[9] = {{0, 0, 0},         {-1.1f, 0, 0},    {1.1f, 0, 0}, {-1.1f, 1.1f, 0}, {1.1f, 1.1f, 0},
                      {-1.1f, -1.1f, 0}, {1.1f, -1.1f, 0}, {0, 1.1f, 0}, {0, -1.1f, 0}};
  std::array<Ref<SceneObject>, 9> out{};
  for (int i = 0; i < 9; ++i) {
    SceneObject* c = kit::SpriteObject(name + std::to_string(i), nullptr, at[i], 1, group);
    c->localScale = {0.85f, 0.85f, 1};
    out[static_cast<size_t>(i)] = c;
  }
  return out;
}

}  // namespace

void BuildCompareBasicScene() {
  kit::Surroundings around = kit::ActivitySurroundings("bg_garden");
  SceneObject* cam = around.camera;

  auto* ctl = cam->AddComponent<MaxMinController_Basic>();
  SceneObject* left = NewObject("leftGroup");
  left->localPosition = {-kGroupX, kGroupY, 0};
  SceneObject* right = NewObject("rightGroup");
  right->localPosition = {kGroupX, kGroupY, 0};
  ctl->leftNumber = Number("leftNumber", left);
  ctl->rightNumber = Number("rightNumber", right);
  ctl->leftObjects = Counters("leftObject", left);
  ctl->rightObjects = Counters("rightObject", right);
  // The numbers are read out big in the middle of their groups.
  SceneObject* lb = NewObject("leftBoard");
  lb->localPosition = {-kGroupX, kGroupY, 0};
  SceneObject* rb = NewObject("rightBoard");
  rb->localPosition = {kGroupX, kGroupY, 0};
  ctl->leftBoard = lb;
  ctl->rightBoard = rb;

  SceneObject *lesser, *equal, *greater, *slot;
  BuildCompareSymbols(&lesser, &equal, &greater, &slot, kGroupY);
  ctl->lesserThanSymbol = lesser;
  ctl->equalToSymbol = equal;
  ctl->greaterThanSymbol = greater;
  ctl->slotObject = slot;
  ctl->questionMarkObj = slot->Find("question_mark");
  ctl->explanation = ExplainSigns(cam, lesser, equal, greater);
}

}  // namespace tt
