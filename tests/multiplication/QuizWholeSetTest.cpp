// A whole quiz set as a child plays it: the Times tables card, the quiz, table 7,
// five questions (the first saying what to do) with a wrong drop on the way, the
// reward scene and play again, which brings the same table back with an empty bar.
#include <algorithm>
#include <set>

#include "core/ProgressbarScript.h"
#include "multiplication/MultiplicationFixture.h"

namespace tt::test {
namespace {

class QuizWholeSet : public MultiplicationFixture {
 protected:
  SliderFill* Fill() { return progressbar()->slider->GetComponent<SliderFill>(); }
  bool StarFull(int k) { return Fill()->stars[k]->GetComponent<UIImage>()->sprite == Fill()->fullStar; }
};

TEST_F(QuizWholeSet, FromTheCardToPlayAgainWithTheSameTable) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  ASSERT_TRUE(TapObject("Canvas/MultiplicationCard"));
  RunFor(0.6);
  ASSERT_TRUE(TapObject("Canvas/MultiplicationModeScreen/Panel/QuizCard"));
  RunFor(0.6);
  ClearAudio();
  ASSERT_TRUE(TapObject("Canvas/MultiplicationQuizNoScreen/Panel/Table7"));
  ASSERT_FALSE(AudioLog::entries().empty());
  const AudioLogEntry transition = AudioLog::entries()[0];
  EXPECT_EQ(transition.clip.rfind("dialog_", 0), 0u) << "a set starts with the transition clip";
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "multiplication_quiz_scene"; }, 1));

  std::set<int> multipliers;
  for (int q = 1; q <= 5; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    Step();
    EXPECT_EQ(StaticArrays::gameNo, q);
    EXPECT_EQ(Shown("number"), "7");
    const size_t from = AudioLog::entries().size();
    // The question is said in full, after the transition clip at the first question,
    // and there what to do after it.
    const size_t parts = q == 1 ? 5 : 4;
    ASSERT_TRUE(RunUntil([&] { return ClipsOn(NarratorSource(), from).size() >= parts; }, 9));
    const auto& log = AudioLog::entries();
    for (size_t i = from; i < log.size(); ++i) {
      if (q == 1 && log[i].source == NarratorSource() && log[i].speech) {
        EXPECT_GE(log[i].time, transition.time + Assets::GetClip(transition.clip)->length - 0.02)
            << "the question waits for the transition clip";
        break;
      }
    }
    const int answer = Answer();
    multipliers.insert(Shown("multiplier") == "?" ? answer : std::stoi(Shown("multiplier")));
    if (q == 1) {
      DragTo(WrongOption(), Target()->position());
      RunFor(0.6);
    }
    ASSERT_TRUE(AnswerRight()) << Sentence();
    ASSERT_TRUE(RunUntil([&] { return StarFull(q - 1); }, 2)) << "no star";
    if (q < 5) {
      ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo == q + 1; }, 8)) << "no next question";
    }
  }
  EXPECT_EQ(multipliers.size(), 5u);
  const std::vector<std::string> words = WordsSaid();
  EXPECT_EQ(std::count(words.begin(), words.end(), "quiz_question"), 1) << "what to do, once a set";
  EXPECT_EQ(Overlaps(), "");
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "winscene"; }, 8));
  RunFor(1.3);
  EXPECT_FALSE(progressbar()->progressbar->activeSelf());

  ASSERT_TRUE(RunUntil([&] { return FindObject("Canvas/PlayAgainButton") != nullptr; }, 15));
  RunFor(1.1);
  ASSERT_TRUE(TapObject("Canvas/PlayAgainButton"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "multiplication_quiz_scene"; }, 2));
  Step(2);
  EXPECT_EQ(StaticArrays::gameNo, 1);
  EXPECT_EQ(Shown("number"), "7");
  EXPECT_TRUE(progressbar()->progressbar->activeSelf());
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(StarFull(k)) << "star " << k << " after play again";
  EXPECT_EQ(MultiplicationController::multiplierList.size(), 8u) << "a new set draws from all nine again";
}

}  // namespace
}  // namespace tt::test
