// Whole sets of comparing from the menu: the compare card opens the counters at
// any range; at 100 the small card on its corner opens numbers alone. Five right
// drops (the first after a wrong one), a star each, the reward and play again.
#include "core/ProgressbarScript.h"
#include "numbersense/CountingComparingFixture.h"

namespace tt::test {
namespace {

struct CompareTrip {
  const char* card;
  int range;
  const char* scene;
};

class ComparingWholeSet : public CountingComparingFixture,
                          public ::testing::WithParamInterface<CompareTrip> {};

TEST_P(ComparingWholeSet, FromTheCardToPlayAgain) {
  const CompareTrip t = GetParam();
  Preferences::SetInt("privacy", 1);
  Preferences::SetInt(StaticArrays::RANGE, t.range);
  StartGame();
  EXPECT_EQ(FindObject("Canvas/CompareCard/CompareNumbersCard") != nullptr, t.range == 100);
  ASSERT_TRUE(TapObject(t.card));
  ASSERT_TRUE(RunUntil([&] { return SceneManager::activeSceneName() == t.scene; }, 1));
  auto* fill = progressbar()->slider->GetComponent<SliderFill>();
  for (int q = 1; q <= 5; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    Step(2);
    ASSERT_EQ(StaticArrays::gameNo, q);
    if (q == 1) {
      const std::string wrong = Answer() == "<" ? ">" : "<";
      // The menu's transition clip, what the signs mean and the instruction are over.
      ASSERT_TRUE(RunUntil(
          [&] {
            const std::vector<std::string> c = ClipsPlayed();
            return std::find(c.begin(), c.end(), "compare_question") != c.end() && !narrator()->sounding();
          },
          15));
      EXPECT_EQ(WordsSaid(), (std::vector<std::string>{"compare_explain_open", "compare_explain_same",
                                                       "compare_question"}));
      ClearAudio();
      DragTo(Symbol(wrong), Find("slot")->position());
      EXPECT_EQ(Kinds(), "wrong");
      RunFor(2.5);
      EXPECT_EQ(Kinds(), "wrong encourage");
    }
    DropRight();
    ASSERT_TRUE(
        RunUntil([&] { return fill->stars[q - 1]->GetComponent<UIImage>()->sprite == fill->fullStar; }, 10));
    if (q < 5) {
      ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo == q + 1; }, 8)) << "no next question";
      EXPECT_EQ(SceneManager::activeSceneName(), t.scene);
    }
  }
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "winscene"; }, 8));
  ASSERT_TRUE(RunUntil([&] { return FindObject("Canvas/PlayAgainButton") != nullptr; }, 15));
  RunFor(1.1);
  ASSERT_TRUE(TapObject("Canvas/PlayAgainButton"));
  ClearAudio();
  ASSERT_TRUE(RunUntil([&] { return SceneManager::activeSceneName() == t.scene; }, 2));
  Step();
  EXPECT_EQ(StaticArrays::gameNo, 1);
  // The signs were explained at the first set of the run: now what to do only.
  ASSERT_TRUE(RunUntil([&] { return !WordsSaid().empty() && !narrator()->sounding(); }, 8));
  EXPECT_EQ(WordsSaid(), std::vector<std::string>{"compare_question"});
  EXPECT_EQ(Overlaps(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cards, ComparingWholeSet,
    ::testing::Values(CompareTrip{"Canvas/CompareCard", 20, "compare_basic"},
                      CompareTrip{"Canvas/CompareCard", 100, "compare_basic"},
                      CompareTrip{"Canvas/CompareCard/CompareNumbersCard", 100, "compare_scene"}),
    [](const auto& info) { return std::string(info.param.scene) + std::to_string(info.param.range); });

}  // namespace
}  // namespace tt::test
