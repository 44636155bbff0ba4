// The progress bar: it grows in, fills a star per answer and hides after the set.
#include <gtest/gtest.h>

#include "core/ProgressbarScript.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class ProgressbarTest : public GameFixture {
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

TEST_F(ProgressbarTest, ResetGrowsInAndEmptiesTheStars) {
  EXPECT_FALSE(bar->progressbar->activeSelf());
  StaticArrays::gameNo = 0;
  bar->ResetProgress();
  Step();
  EXPECT_TRUE(bar->progressbar->activeInHierarchy());
  EXPECT_LT(bar->progressbar->localScale.x, 0.2f);
  RunFor(1.05);
  EXPECT_EQ(bar->progressbar->localScale, ProgressbarScript::progressbarScale);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Full(i));
}

// The next question comes 2.5 s after an answer at the earliest, and the bar hides
// then after the fifth: each star must be full, with its burst, well before.
TEST_F(ProgressbarTest, EachStarFillsWithinASecondOfItsAnswer) {
  StaticArrays::gameNo = 0;
  bar->ResetProgress();
  RunFor(1);
  auto* fill = bar->slider->GetComponent<SliderFill>();
  const double lit = 3.0 / fill->fillSpeed;  // e^-3 is about the 0.05 left
  ASSERT_LT(lit, 1.2);
  for (int k = 1; k <= 5; ++k) {
    StaticArrays::gameNo = k;
    bar->IncrementProgress();
    RunFor(lit - 0.1);
    EXPECT_FALSE(Full(k - 1)) << k;
    RunFor(0.2);
    EXPECT_TRUE(Full(k - 1)) << k;
    EXPECT_TRUE(fill->starParticles->isPlaying()) << k;
    EXPECT_NEAR(bar->slider->value(), k, 0.06f);
    RunFor(1.5);
  }
}

// The next question comes 2.5 s after an answer and the bar hides then after the
// fifth: each star must be full, with its burst, well before.
TEST_F(ProgressbarTest, EachStarIsFullWithItsBurstWithinASecondOfItsAnswer) {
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

TEST_F(ProgressbarTest, AMovedOnTargetFillsOnlyItsOwnStar) {
  StaticArrays::gameNo = 0;
  bar->ResetProgress();
  RunFor(1);
  StaticArrays::gameNo = 1;
  bar->IncrementProgress();
  RunFor(0.3);
  StaticArrays::gameNo = 2;
  bar->IncrementProgress();
  RunFor(3);
  EXPECT_FALSE(Full(0));
  EXPECT_TRUE(Full(1));
}

TEST_F(ProgressbarTest, HideShrinksThenDeactivatesAndAResetRightAfterWins) {
  StaticArrays::gameNo = 0;
  bar->ResetProgress();
  RunFor(1.1);
  bar->HideProgressbar();
  RunFor(0.5);
  EXPECT_TRUE(bar->progressbar->activeSelf());
  RunFor(0.6);
  EXPECT_FALSE(bar->progressbar->activeSelf());
  bar->ResetProgress();
  RunFor(0.3);
  bar->HideProgressbar();
  RunFor(0.3);
  bar->ResetProgress();
  RunFor(1.5);
  EXPECT_TRUE(bar->progressbar->activeSelf());
  EXPECT_EQ(bar->progressbar->localScale, ProgressbarScript::progressbarScale);
}

}  // namespace
}  // namespace tt::test
