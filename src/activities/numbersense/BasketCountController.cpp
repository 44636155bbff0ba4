#include "activities/numbersense/BasketCountController.h"

#include <algorithm>
#include <vector>

#include "platform/Tween.h"

namespace tt {

namespace {

void ShowFirst(SceneObject* o, bool on) {
  if (!o) return;
  o->SetActive(on);
  if (on) Tween::ScaleFrom(o, {0, 0, 0}, 0.5f);
}

SceneObject* RowOf(const Ref<SceneObject>& o) { return o ? o->parent() : nullptr; }

// The first n of a row's objects centred on the row, step apart (world units; the
// row drawn scale times its objects' size).
template <size_t N>
void Centre(const std::array<Ref<SceneObject>, N>& all, size_t from, int n, float step, float scale) {
  for (int i = 0; i < n; ++i) {
    if (SceneObject* o = all[from + static_cast<size_t>(i)].get())
      o->localPosition = {step * (static_cast<float>(i) - static_cast<float>(n - 1) / 2) / scale, 0, 0};
  }
}

}  // namespace

void BasketCountController::SetUp(int basketCount, int objectCount) {
  basketCount_ = std::clamp(basketCount, 0, static_cast<int>(baskets.size()));
  looseCount_ = std::clamp(objectCount, 0, static_cast<int>(objects.size()));
  Arrange();
  for (int i = 0; i < static_cast<int>(baskets.size()); ++i) ShowFirst(baskets[i].get(), i < basketCount_);
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) ShowFirst(objects[i].get(), i < looseCount_);
}

void BasketCountController::Arrange() {
  SceneObject* row1 = RowOf(baskets[0]);
  SceneObject* row2 = RowOf(baskets[5]);
  SceneObject* loose = RowOf(objects[0]);
  if (!row1 || !row2 || !loose) return;
  const int inRow1 = std::min(basketCount_, 5), inRow2 = std::max(basketCount_ - 5, 0);
  const Fit fit = fitNow ? fitNow() : Fit{};
  const bool phone = fit.finger > 0;

  float basketStep = kBasketStep, looseStep = kLooseStep;
  const float looseScale = phone ? fit.looseScale : 1;
  if (phone) {
    // A finger's width and a gap from one to the next; the loose row closer where
    // the view is too narrow for that, so that all of it stays on the screen.
    basketStep = std::max(kBasketStep, std::max(kBasketHitWidth, fit.finger) + fit.gap);
    const float room = 2 * fit.halfWidth - 2 * fit.gap - fit.finger;
    looseStep = std::min(fit.finger + fit.gap, room / 8);
  }
  Centre(baskets, 0, inRow1, basketStep, 1);
  Centre(baskets, 5, inRow2, basketStep, 1);
  Centre(objects, 0, looseCount_, looseStep, looseScale);
  loose->localScale = {looseScale, looseScale, 1};

  // Heights: as on a tablet, or on a phone the rows in use stacked a gap apart and
  // centred in the band (the gaps narrower if the band is too low for them).
  float y1 = basketCount_ <= 5 ? 1.f : 2.1f, y2 = 0.25f, yLoose = basketCount_ <= 5 ? -1.f : -1.35f;
  if (phone) {
    std::vector<float*> used;
    if (inRow1 > 0) used.push_back(&y1);
    if (inRow2 > 0) used.push_back(&y2);
    if (looseCount_ > 0) used.push_back(&yLoose);
    const float rowHeight = std::max({fit.finger, kBasketHitHeight, kLooseHit * looseScale});
    const float band = fit.ceiling - fit.floor;
    const float n = static_cast<float>(used.size());
    float gap = fit.gap;
    if (n > 1 && n * rowHeight + (n - 1) * gap > band) gap = std::max(0.f, (band - n * rowHeight) / (n - 1));
    const float stack = n * rowHeight + (n - 1) * gap;
    // World y to the rows' parent's.
    const float base = gameObject()->position().y;
    float top = (fit.floor + fit.ceiling) / 2 + stack / 2;
    for (float* y : used) {
      *y = top - rowHeight / 2 - base;
      top -= rowHeight + gap;
    }
  }
  row1->localPosition = {0, y1, 0};
  row2->localPosition = {0, y2, 0};
  loose->localPosition = {0, yLoose, 0};
}

}  // namespace tt
