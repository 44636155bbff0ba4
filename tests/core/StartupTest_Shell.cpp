// What start-up leaves for the rest of the run: the progress bar as the game
// builds it.
#include <gtest/gtest.h>

#include "core/ProgressbarScript.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class GameProgressbarTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    OpenScene("menu");
    bar = progressbar();
    ASSERT_NE(bar, nullptr);
    fill = bar->slider->GetComponent<SliderFill>();
  }
  bool Full(int i) { return fill->stars[i]->GetComponent<UIImage>()->sprite == fill->fullStar; }
  ProgressbarScript* bar = nullptr;
  SliderFill* fill = nullptr;
};

// The next question comes 2.5 s after an answer and the bar hides then after the
// fifth: each star must be full, with its burst, well before.
TEST_F(GameProgressbarTest, EachStarIsFullWithItsBurstWithinASecondOfItsAnswer) {
  StaticArrays::gameNo = 0;
  bar->ResetProgress();
  RunFor(1);
  for (int k = 1; k <= 5; ++k) {
    StaticArrays::gameNo = k;
    bar->IncrementProgress();
    Step();
    EXPECT_FALSE(Full(k - 1)) << "star " << k << " lit before the bar filled";
    EXPECT_TRUE(RunUntil([&] { return Full(k - 1); }, 1.2)) << "star " << k;
    EXPECT_TRUE(fill->starParticles->isPlaying()) << "star " << k;
    RunFor(2.5);  // the next question
  }
  bar->HideProgressbar();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Full(i));
}

}  // namespace
}  // namespace tt::test
