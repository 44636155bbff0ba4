// "counting_scene": eighteen slots in three rows for up to 18 objects, ten baskets
// of ten in two rows and nine loose objects for more, four number options below.
#include <array>
#include <string>

#include "activities/numbersense/BasketCountController.h"
#include "activities/numbersense/CountController.h"
#include "activities/numbersense/CountObjectScript.h"
#include "activities/numbersense/NumbersenseActivities.h"
#include "effects/FingerSize.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"

namespace tt {

namespace {

using kit::Pic;

constexpr int kObjectOrder = 3;
constexpr int kOptionOrder = 5;
constexpr float kMiddleRowY = 0.6f;
constexpr float kOptionY = -3.25f, kPhoneOptionY = -4.0f;
// On a phone the rows and the loose objects are drawn this much bigger.
constexpr float kPhoneRowScale = 1.42f;
// A little over the 2 mm a finger needs between two targets.
constexpr float kGapMm = 2.2f;
// Under the progress bar's stars (their lowest at 3.96).
constexpr float kUnderProgressBar = 3.85f;

// A countable object: its picture (or, beside the baskets, a little less, so that
// neighbours 1.2 apart keep a gap) is its touch area, a finger wide on a phone.
SceneObject* Countable(const std::string& name, const Sprite* sprite, Vec3 local, SceneObject* parent,
                       float hit) {
  SceneObject* o = kit::SpriteObject(name, sprite, local, kObjectOrder, parent);
  o->AddComponent<BoxCollider2D>()->size = {hit, hit};
  kit::Finger(o);
  o->AddComponent<CountObjectScript>();
  return o;
}

// A basket with its ten in two rows of five, drawn in front of it.
SceneObject* Basket(int i, const Sprite* content, SceneObject* parent) {
  SceneObject* b =
      kit::SpriteObject("basket" + std::to_string(i), Pic("basket"), {}, kObjectOrder - 1, parent);
  const float scale = BasketCountController::kBasketScale;
  b->localScale = {scale, scale, 1};
  b->AddComponent<BoxCollider2D>()->size = {BasketCountController::kBasketHitWidth / scale,
                                            BasketCountController::kBasketHitHeight / scale};
  kit::Finger(b);
  b->AddComponent<CountObjectScript>();
  for (int k = 0; k < 10; ++k) {
    Vec3 at{-0.7f + 0.35f * static_cast<float>(k % 5), k < 5 ? 0.3f : -0.12f, 0};
    SceneObject* c = kit::SpriteObject("content" + std::to_string(k), content, at, kObjectOrder, b);
    c->localScale = {0.34f, 0.34f, 1};
  }
  return b;
}

}  // namespace

void BuildCountingScene() {
  kit::ActivitySurroundings("bg_meadow");

  auto* ctl = NewObject("CountController")->AddComponent<CountController>();

  // Rows 1.6 apart; their slots fill outwards from the middle, 1.6 apart, so that
  // the controller's offsets centre any count on the middle row at y 0.6.
  SceneObject* rows = NewObject("rows");
  const float slotX[6] = {-0.8f, 0.8f, -2.4f, 2.4f, -4.0f, 4.0f};
  for (int r = 0; r < 3; ++r) {
    SceneObject* row = NewObject("row" + std::to_string(r + 1), rows);
    row->localPosition = {0, 2.2f - 1.6f * static_cast<float>(r), 0};
    for (int k = 0; k < 6; ++k) {
      int i = 6 * r + k;
      ctl->objects[static_cast<size_t>(i)] =
          Countable("object" + std::to_string(i), nullptr, {slotX[k], 0, 0}, row, 1.2f);
    }
  }
  ctl->row1 = rows->Find("row1");
  ctl->row2 = rows->Find("row2");
  ctl->row3 = rows->Find("row3");

  // Baskets and loose objects in rows the layout centres: two rows of baskets and
  // one of loose objects, clear of each other and of the corner buttons.
  SceneObject* basketRoot = NewObject("baskets");
  basketRoot->localPosition = {0, 0.5f, 0};
  auto* layout = basketRoot->AddComponent<BasketCountController>();
  const Sprite* content = Pic("apple");
  SceneObject* basketRow1 = NewObject("basketRow1", basketRoot);
  SceneObject* basketRow2 = NewObject("basketRow2", basketRoot);
  SceneObject* looseRow = NewObject("looseRow", basketRoot);
  for (int i = 0; i < 10; ++i)
    layout->baskets[static_cast<size_t>(i)] = Basket(i, content, i < 5 ? basketRow1 : basketRow2);
  for (int i = 0; i < 9; ++i) {
    layout->objects[static_cast<size_t>(i)] =
        Countable("loose" + std::to_string(i), content, {}, looseRow, BasketCountController::kLooseHit);
  }
  ctl->basketCountObject = basketRoot;
  layout->fitNow = [] {
    const bool phone = Screen::small();
    BasketCountController::Fit f;
    f.finger = FingerSize::Reach(kit::kPlayMm);
    f.gap = FingerSize::Units(kGapMm);
    f.floor = (phone ? kPhoneOptionY : kOptionY) + f.finger / 2 + f.gap;
    f.ceiling = kUnderProgressBar;
    f.halfWidth = kit::ViewHalfWidth();
    f.looseScale = phone ? kPhoneRowScale : 1;
    return f;
  };

  // Four options along the bottom, each a tile bigger than a fingertip.
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = kit::SpriteObject("option" + std::to_string(i), Pic("number_tile"),
                                       {-3.3f + 2.2f * static_cast<float>(i), kOptionY, 0}, kOptionOrder);
    o->AddComponent<BoxCollider2D>()->size = {1.4f, 1.4f};
    kit::Finger(o);
    TextMesh* label = kit::Text("Label", "?", {0, 0.05f, 0}, 0.7f, kit::kInk, kOptionOrder + 1, o);
    label->bold = true;
    ctl->options[static_cast<size_t>(i)] = o;
  }

  // On a phone the rows grow about the middle one, a finger's width and a gap from
  // slot to slot, and the options go lower and wider apart, into the space the
  // side buttons left; the baskets' rows stand a finger and a gap apart between
  // the options and the progress bar, the loose ones drawn as big as the rows'.
  Ref<SceneObject> rowsRef(rows);
  Ref<BasketCountController> layoutRef(layout);
  std::array<Ref<SceneObject>, 4> optionRefs;
  for (size_t i = 0; i < optionRefs.size(); ++i) optionRefs[i] = ctl->options[i];
  kit::FitToScreen([rowsRef, layoutRef, optionRefs] {
    const bool phone = Screen::small();
    const float k = phone ? kPhoneRowScale : 1.f;
    if (SceneObject* r = rowsRef.get()) {
      r->localPosition = {0, kMiddleRowY * (1 - k), 0};
      r->localScale = {k, k, 1};
    }
    const float optionY = phone ? kPhoneOptionY : kOptionY;
    for (size_t i = 0; i < optionRefs.size(); ++i) {
      const float step = phone ? 2.6f : 2.2f;
      if (SceneObject* o = optionRefs[i].get())
        o->localPosition = {step * (static_cast<float>(i) - 1.5f), optionY, 0};
    }
    if (BasketCountController* l = layoutRef.get()) l->Arrange();
  });
}

}  // namespace tt
