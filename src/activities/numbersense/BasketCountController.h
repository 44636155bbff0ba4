#pragma once
// The basket layout of the counting activity: up to ten baskets of ten in two
// rows and up to nine loose objects in a third, each row centred. On a phone's
// small screen the rows stand a finger's width and a gap apart.
#include <array>
#include <functional>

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
  // The hit areas, world units: inside the pictures, so that neighbours 1.2 and 2.4
  // apart (and the rows) keep more than 2 mm between them on a tablet.
  static constexpr float kLooseHit = 1.05f;
  static constexpr float kBasketHitWidth = 2.05f, kBasketHitHeight = 1.45f;

  // The screen, as the scene fits it: on a phone the hit area of each basket and
  // loose object (world units; 0 on any other screen), the gap kept between them,
  // the band their hit areas stay in (world y: over the options, under the progress
  // bar), the half width of the view, and how much bigger the loose ones are drawn.
  struct Fit {
    float finger = 0, gap = 0;
    float floor = -5, ceiling = 5, halfWidth = 6.6f;
    float looseScale = 1;
  };
  // Asked at every Arrange: the screen's millimetres are known once the camera is.
  std::function<Fit()> fitNow;

  void SetUp(int basketCount, int objectCount);
  // Places the rows for the screen now: at SetUp and whenever the screen changes.
  void Arrange();

 private:
  int basketCount_ = 0, looseCount_ = 0;
};

}  // namespace tt
