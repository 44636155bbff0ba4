// "compare_scene": two numbers from 0 to the range, the slot between them and the
// three symbols below, to be dragged into the slot.
#include <string>

#include "activities/numbersense/MaxMinController.h"
#include "activities/numbersense/MaxMin_Draggable.h"
#include "activities/numbersense/NumberClick.h"
#include "activities/numbersense/NumbersenseActivities.h"
#include "activities/numbersense/SignsExplanation.h"
#include "core/TapChoice.h"
#include "effects/ObjectEffects.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"

namespace tt {

using kit::Pic;

// The slot between the numbers, its question mark, and the three symbols along
// the bottom, each with its label (the drawn tile shows it; the label says it).
void BuildCompareSymbols(SceneObject** lesser, SceneObject** equal, SceneObject** greater, SceneObject** slot,
                         float slotY) {
  SceneObject* s = kit::SpriteObject("slot", Pic("symbol_slot"), {0, slotY, 0}, 0);
  // A symbol chosen by a tap comes here at a tap on the slot.
  s->AddComponent<BoxCollider2D>()->size = {1.6f, 1.6f};
  kit::Finger(s);
  s->AddComponent<TapPlace>();
  // The question mark goes with the slot once the symbol is in.
  SceneObject* q = kit::SpriteObject("question_mark", Pic("question_mark"), {0, 0, 0}, 1, s);
  q->localScale = {0.8f, 0.8f, 1};
  *slot = s;
  struct Kind {
    const char* name;
    const char* picture;
    const char* text;
    float x;
  };
  const Kind kinds[3] = {{"lesserThan", "symbol_less", "<", -2.4f},
                         {"equalTo", "symbol_equal", "=", 0},
                         {"greaterThan", "symbol_greater", ">", 2.4f}};
  SceneObject* made[3] = {};
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = kit::SpriteObject(kinds[i].name, Pic(kinds[i].picture), {kinds[i].x, -3.0f, 0}, 0);
    o->AddComponent<BoxCollider2D>()->size = {1.4f, 1.4f};
    kit::Finger(o);
    o->AddComponent<ObjectEffects>();
    TextMesh* label = kit::Text("Label", kinds[i].text, {0, 0, 0}, 0.8f, {1, 1, 1, 0}, 1, o);
    auto* d = o->AddComponent<MaxMin_Draggable>();
    d->target = s;
    d->textMesh = label;
    made[i] = o;
  }
  *lesser = made[0];
  *equal = made[1];
  *greater = made[2];
}

SceneObject* CompareNumber(const std::string& name, SceneObject* parent, Vec3 pos, float scale,
                           Vec2 touchSize) {
  SceneObject* o = NewObject(name, parent);
  o->localPosition = pos;
  o->localScale = {scale, scale, scale};
  auto* t = o->AddComponent<TextMesh>();
  t->text = "?";
  t->fontSize = 5.0f;
  t->color = kit::kInk;
  t->bold = true;
  t->sortingOrder = 4;
  o->AddComponent<BoxCollider2D>()->size = touchSize;
  kit::Finger(o);
  o->AddComponent<ObjectEffects>();
  o->AddComponent<NumberClick>();
  return o;
}

void BuildCompareScene() {
  kit::Surroundings around = kit::ActivitySurroundings("bg_sky");
  SceneObject* cam = around.camera;

  auto* ctl = cam->AddComponent<MaxMinController>();
  const float y = 0.8f;
  ctl->leftNumber = CompareNumber("leftNumber", nullptr, {-3.4f, y, 0}, 0.4f, {8.0f, 6.0f});
  ctl->rightNumber = CompareNumber("rightNumber", nullptr, {3.4f, y, 0}, 0.4f, {8.0f, 6.0f});
  SceneObject *lesser, *equal, *greater, *slot;
  BuildCompareSymbols(&lesser, &equal, &greater, &slot, y);
  ctl->lesserThanSymbol = lesser;
  ctl->equalToSymbol = equal;
  ctl->greaterThanSymbol = greater;
  ctl->slotObject = slot;
  ctl->explanation = ExplainSigns(cam, lesser, equal, greater);
}

SignsExplanation* ExplainSigns(SceneObject* on, SceneObject* lesser, SceneObject* equal,
                               SceneObject* greater) {
  auto* e = on->AddComponent<SignsExplanation>();
  e->lesser = lesser;
  e->equal = equal;
  e->greater = greater;
  return e;
}

}  // namespace tt
