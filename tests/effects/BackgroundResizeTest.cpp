// A background stretched to the camera's view at the screen shapes we meet.
#include <string>

#include "effects/BackgroundResize.h"
#include "effects/EffectsHarness.h"

namespace tt::test {
namespace {

// Checks that a background picture is scaled on each axis separately until it covers the camera's
// view exactly. Each case sets a screen size, boots an empty scene, adds a sprite with the resizer
// and compares scale and drawn bounds after one step. Objects with no picture to measure must keep
// their scale.
struct ScreenCase {
  int width, height;
  float scaleX;  // of a 1920×1080 picture at 108 pixels a unit (16:9, 10 units high)
};

class BackgroundFit : public EffectsHarness, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BackgroundFit, FillsTheWholeViewStretchedPerAxis) {
  // Set before Boot so the camera has this shape from its first frame. At 1440×1080 the view is
  // 13.33 units wide and the picture 1920 / 108 = 17.78, hence 0.75.
  backend.SetScreenSize(GetParam().width, GetParam().height);
  Boot();
  SceneObject* o = NewObject("Background");
  o->localPosition = {0, 0, 5};
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = Assets::AddSprite("meadow", 1920, 1080);
  auto* fit = o->AddComponent<BackgroundResize>();
  Step();

  EXPECT_EQ(fit->cam.get(), Camera::main());
  EXPECT_NEAR(o->localScale.x, GetParam().scaleX, 1e-4);
  EXPECT_NEAR(o->localScale.y, 1, 1e-5);
  EXPECT_EQ(o->localScale.z, 1);
  // Comparing the corner as well as the size also catches a picture of the right size drawn off
  // centre.
  Rect view = Camera::main()->viewRect(), drawn = r->bounds();
  EXPECT_NEAR(drawn.x, view.x, 1e-3);
  EXPECT_NEAR(drawn.y, view.y, 1e-3);
  EXPECT_NEAR(drawn.w, view.w, 1e-3);
  EXPECT_NEAR(drawn.h, view.h, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, BackgroundFit,
                         ::testing::Values(ScreenCase{1440, 1080, 0.75f},          // 4:3
                                           ScreenCase{1920, 1080, 1},              // 16:9
                                           ScreenCase{2340, 1080, 2340 / 1920.f},  // 19.5:9
                                           ScreenCase{2520, 1080, 1.3125f}),       // 21:9
                         [](const auto& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

using BackgroundResizeTest = EffectsHarness;

TEST_F(BackgroundResizeTest, WithoutAPictureTheScaleIsKept) {
  Boot();
  SceneObject* bare = NewObject("bare");
  bare->AddComponent<BackgroundResize>();
  SceneObject* empty = NewObject("empty");
  // Unlike the bare object, this one has a renderer, so the missing sprite is a separate case.
  empty->AddComponent<SpriteRenderer>();  // no sprite yet
  empty->AddComponent<BackgroundResize>();
  Step();
  EXPECT_EQ(bare->localScale, Vec3::One());
  EXPECT_EQ(empty->localScale, Vec3::One());
}

}  // namespace
}  // namespace tt::test
