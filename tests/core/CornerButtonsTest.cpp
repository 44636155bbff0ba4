// The round home and speaker buttons of the activities and the reward scene take
// presses only where they are drawn: a bubble or balloon passing by their clear
// corners is the child's target, not the way home.
#include <gtest/gtest.h>

#include <string>

#include "platform/Render.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

// Every picture drawn as a disc: opaque inside the circle its square holds.
float Disc(const Sprite&, float u, float v) {
  const float du = u - 0.5f, dv = v - 0.5f;
  return du * du + dv * dv <= 0.25f ? 1.f : 0.f;
}

class CornerButtons : public GameFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetAlphaSampler(Disc);
  }
  void TearDown() override {
    SetAlphaSampler(nullptr);
    GameFixture::TearDown();
  }
};

TEST_P(CornerButtons, HomeTakesItsPictureButNotItsClearCorner) {
  const std::string scene = GetParam();
  OpenScene(scene);
  RunFor(0.5);
  SceneObject* home = FindObject("Canvas/HomeButton");
  ASSERT_NE(home, nullptr);
  const Rect r = home->GetComponent<UIImage>()->rect();
  Tap({r.x + 0.08f * r.w, r.y + 0.92f * r.h, 0});
  RunFor(1.5);
  ASSERT_EQ(SceneManager::activeSceneName(), scene) << "a tap on the clear corner went home";
  Tap(home->position());
  EXPECT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "menu"; }, 3));
}

INSTANTIATE_TEST_SUITE_P(Scenes, CornerButtons,
                         ::testing::Values("winscene", "addition_scene", "counting_scene", "sorting_scene"));

}  // namespace
}  // namespace tt::test
