#include "activities/numbersense/BasketCountController.h"

#include "platform/Tween.h"

namespace tt {

namespace {

void ShiftX(SceneObject* o, float dx) {
  if (o) o->SetPosition(o->position() + Vec3{dx, 0, 0});
}

void ShowFirst(SceneObject* o, bool on) {
  if (!o) return;
  o->SetActive(on);
  if (on) Tween::ScaleFrom(o, {0, 0, 0}, 0.5f);
}

}  // namespace

void BasketCountController::SetUp(int basketCount, int objectCount) {
  SceneObject* basketRow1 = baskets[0] ? baskets[0]->parent() : nullptr;
  SceneObject* basketRow2 = baskets[5] ? baskets[5]->parent() : nullptr;
  SceneObject* looseRow = objects[0] ? objects[0]->parent() : nullptr;
  // The shift by half a slot per missing one centres a short row under the full one.
  const float half = kBasketStep / 2;
  if (basketCount >= 1 && basketCount <= 4) ShiftX(basketRow1, static_cast<float>(5 - basketCount) * half);
  if (basketCount >= 6 && basketCount <= 9) ShiftX(basketRow2, static_cast<float>(10 - basketCount) * half);
  if (objectCount >= 1 && objectCount <= 8)
    ShiftX(looseRow, static_cast<float>(9 - objectCount) * kLooseStep / 2);
  if (basketCount <= 5) {
    if (basketRow1) basketRow1->localPosition.y = 1;
    if (looseRow) looseRow->localPosition.y = -1;
  }
  for (int i = 0; i < static_cast<int>(baskets.size()); ++i) ShowFirst(baskets[i].get(), i < basketCount);
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) ShowFirst(objects[i].get(), i < objectCount);
}

}  // namespace tt
