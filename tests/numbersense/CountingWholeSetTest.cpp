// A whole set of counting from the menu's card: five right answers (the first after
// a wrong one), a star each, the reward scene and play again.
#include "core/ProgressbarScript.h"
#include "numbersense/CountingComparingFixture.h"

namespace tt::test {
namespace {

// The parameter is the upper range written to the preferences before the game starts, so the same
// journey runs once with 20 and once with 100.
class CountingWholeSet : public CountingComparingFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CountingWholeSet, FromTheCardToPlayAgain) {
  const int range = GetParam();
  Preferences::SetInt("privacy", 1);
  Preferences::SetInt(StaticArrays::RANGE, range);
  StartGame();
  ASSERT_TRUE(TapObject("Canvas/CountingCard"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "counting_scene"; }, 1));
  // Looked up once and read again after the reward scene, so the test relies on the progress bar
  // outliving each scene load.
  auto* fill = progressbar()->slider->GetComponent<SliderFill>();
  for (int q = 1; q <= 5; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    Step(2);
    ASSERT_EQ(StaticArrays::gameNo, q);
    const int c = CountController::objectCount;
    EXPECT_TRUE(c >= 1 && c <= range);
    // Counts up to 18 are laid out as rows of single objects, so with range 20 only 19 and 20
    // bring baskets.
    EXPECT_EQ(FindObject("baskets") != nullptr, c >= 19);
    if (q == 1) {
      TapWhenSettled(WrongOption());
      EXPECT_EQ(StaticArrays::gameNo, 1);
    }
    // Noted after the wrong tap, so the clip that tap started does not count as the first one
    // heard for the right answer.
    const size_t from = AudioLog::entries().size();
    TapWhenSettled(OptionShowing(c));
    ASSERT_TRUE(
        RunUntil([&] { return fill->stars[q - 1]->GetComponent<UIImage>()->sprite == fill->fullStar; }, 3));
    // The fifth right answer leads to the reward scene and not to a sixth question, so only the
    // first four wait for gameNo to rise.
    if (q < 5) {
      ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo == q + 1; }, 8)) << "no next question";
      EXPECT_EQ(SceneManager::activeSceneName(), "counting_scene");
      std::vector<AudioLogEntry> heard = StartedSince(from);
      // The instruction may have begun while the child looked; the answer cuts it.
      std::erase_if(heard, [](const AudioLogEntry& e) { return e.clip == "count_question"; });
      ASSERT_GE(heard.size(), 2u);
      EXPECT_EQ(heard[0].clip, "number_" + std::to_string(c));
      EXPECT_EQ(heard[1].clip.rfind("appreciate_", 0), 0u);
    }
  }
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "winscene"; }, 8));
  ASSERT_TRUE(RunUntil([&] { return FindObject("Canvas/PlayAgainButton") != nullptr; }, 15));
  RunFor(1.1);
  ASSERT_TRUE(TapObject("Canvas/PlayAgainButton"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "counting_scene"; }, 2));
  Step();
  EXPECT_EQ(StaticArrays::gameNo, 1);
  // Play again has to empty the stars as well as set gameNo back to 1.
  for (int k = 0; k < 5; ++k) EXPECT_NE(fill->stars[k]->GetComponent<UIImage>()->sprite, fill->fullStar);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CountingWholeSet, ::testing::Values(20, 100));

}  // namespace
}  // namespace tt::test
