#pragma once
// The basket layout of the counting activity: up to ten baskets of ten in two
// rows and up to nine loose objects in a third, each row centred by a shift.
#include <array>

#include "platform/Object.h"

namespace tt {

class BasketCountController : public Component {
 public:
  // baskets 0-4 and 5-9 are children of the two basket rows, objects of the loose row.
  std::array<Ref<SceneObject>, 10> baskets{};
  std::array<Ref<SceneObject>, 9> objects{};

  // A basket is drawn 1.15 times its picture, so that its ten apples are about 36 px
  // across at 1024x768; five of them 2.4 apart still fit the 4:3 width.
  static constexpr float kBasketScale = 1.15f;
  static constexpr float kBasketStep = 2.4f;
  static constexpr float kLooseStep = 1.2f;

  void SetUp(int basketCount, int objectCount);
};

}  // namespace tt
