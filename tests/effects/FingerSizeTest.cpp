// Hit areas a finger's width on a phone's small screen, and exactly as built on any
// other: a tablet, a desktop, or a screen whose density is not known.
#include <string>

#include "effects/EffectsHarness.h"
#include "effects/FingerSize.h"
#include "platform/Physics.h"

namespace tt::test {
namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  float ppi;
  bool grows;  // a 12 mm target reaches 0.9 units from a 1.2-unit picture's centre
};

class FingerSizeScreens : public EffectsHarness, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    backend.SetScreenSize(GetParam().width, GetParam().height);
    backend.SetPixelsPerInch(GetParam().ppi);
    Boot();
  }
};

TEST_P(FingerSizeScreens, CollidersAndButtonsGrowOnlyOnASmallScreen) {
  // A 1.2-unit square of each kind the game presses: a 2D box, a 3D box, a UI image.
  SceneObject* flat = NewObject("flat");
  flat->AddComponent<BoxCollider2D>()->size = {1.2f, 1.2f};
  flat->AddComponent<FingerSize>();
  SceneObject* deep = NewObject("deep");
  deep->localPosition = {4, 0, 0};
  deep->AddComponent<BoxCollider>()->size = {1.2f, 1.2f, 1};
  deep->AddComponent<FingerSize>();
  SceneObject* canvas = NewObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* button = NewObject("button", canvas);
  button->localPosition = {-4, 0, 0};
  auto* image = button->AddComponent<UIImage>();
  image->size = {1.2f, 1.2f};
  // What its scene asked for stays the least, on every screen.
  image->minHitSize = {1.0f, 1.0f};
  button->AddComponent<FingerSize>();
  Step();

  // At 844x390 and 155 to the inch, 12 mm is 1.88 units: 0.9 from the centre is in.
  const bool grows = GetParam().grows;
  EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0}) != nullptr, grows);
  EXPECT_EQ(Physics2D::OverlapPoint({0, -0.9f}) != nullptr, grows);
  EXPECT_EQ(Physics::RaycastZ({4.9f, 0.9f}) != nullptr, grows);
  EXPECT_EQ(image->HitTest({-4.9f, 0}), grows);
  // Never smaller than built, and never a neighbour's: 1.2 units out is nobody's.
  EXPECT_NE(Physics2D::OverlapPoint({0.55f, 0.55f}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0}), nullptr);
  EXPECT_TRUE(image->HitTest({-4.45f, 0.45f}));
  EXPECT_EQ(image->minHitSize.x > 1.0f, grows);
  EXPECT_GE(image->minHitSize.x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, FingerSizeScreens,
                         ::testing::Values(ScreenCase{"phone", 844, 390, 155, true},
                                           ScreenCase{"tablet", 1024, 768, 128, false},
                                           ScreenCase{"desktop", 1920, 1080, 96, false},
                                           ScreenCase{"unknown", 844, 390, 0, false}),
                         [](const auto& i) { return std::string(i.param.name); });

using FingerSizeTest = EffectsHarness;

TEST_F(FingerSizeTest, FollowsTheScreenBothWays) {
  backend.SetScreenSize(844, 390);
  backend.SetPixelsPerInch(155);
  Boot();
  SceneObject* o = NewObject("o");
  auto* box = o->AddComponent<BoxCollider2D>();
  box->size = {1.2f, 1.2f};
  o->AddComponent<FingerSize>()->leastMm = 9;
  Step();
  // 9 mm (and a little over) at 6.4 mm a unit.
  EXPECT_NEAR(box->minHitSize.x, 9.3f / 25.4f * 155 / 39, 0.01f);
  EXPECT_NE(Physics2D::OverlapPoint({0.7f, 0}), nullptr);

  // Moved to a tablet's screen: as built again; and back.
  backend.SetScreenSize(1024, 768);
  backend.SetPixelsPerInch(128);
  Step();
  EXPECT_EQ(box->minHitSize, (Vec2{0, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({0.7f, 0}), nullptr);
  backend.SetScreenSize(844, 390);
  backend.SetPixelsPerInch(155);
  Step();
  EXPECT_NE(Physics2D::OverlapPoint({0.7f, 0}), nullptr);

  // Shrunk away, nothing is left to press however big the finger.
  o->localScale = {0, 0, 1};
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0}), nullptr);
}

}  // namespace
}  // namespace tt::test
