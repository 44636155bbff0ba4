// The quiz as a child plays it: the question said, options dragged onto the
// question mark or off it, the right one filling the sentence, which is then read
// element by element before the next question.
#include <algorithm>
#include <set>

#include "core/Activity.h"
#include "multiplication/MultiplicationFixture.h"
#include "narration/Words.h"

namespace tt::test {
namespace {

class MultiplicationQuiz : public MultiplicationFixture {
 protected:
  bool OptionsGrown() { return Option(3)->localScale.x > 0.99f; }
  // Loads questions with seed after seed until want holds, each after `before`
  // questions of its set (0: the first of a set).
  bool LoadUntil(const std::function<bool()>& want, int seeds = 400, int before = 0) {
    for (int s = 1; s <= seeds; ++s) {
      StaticArrays::gameNo = before;
      Load(static_cast<uint64_t>(s));
      if (want()) return true;
    }
    return false;
  }
  std::set<std::string> LabelSet() {
    std::vector<std::string> l = OptionLabels();
    return {l.begin(), l.end()};
  }
};

// The given elements are read with a breath at the question mark; the first question
// of a set then says what to do, after a breath, and no later one does.
TEST_F(MultiplicationQuiz, TheQuestionIsSaidWithAPauseAtTheQuestionMarkAndFirstWhatToDo) {
  for (bool multiplierAsked : {true, false}) {
    for (int before : {0, 2}) {
      SCOPED_TRACE(std::string(multiplierAsked ? "multiplier" : "result") + " asked after " +
                   std::to_string(before));
      OpenQuiz(7);
      ASSERT_TRUE(LoadUntil([&] { return (Shown("multiplier") == "?") == multiplierAsked; }, 400, before));
      std::vector<std::string> said =
          multiplierAsked
              ? std::vector<std::string>{"number_7", "times", "equal_to", "number_" + Shown("result")}
              : std::vector<std::string>{"number_7", "times", "number_" + Shown("multiplier"), "equal_to"};
      if (before == 0) said.push_back("quiz_question");
      ClearAudio();
      RunFor(9);
      EXPECT_EQ(ClipsOn(NarratorSource()), said);
      const std::vector<AudioLogEntry> log = StartedSince(0);
      ASSERT_EQ(log.size(), said.size());
      // The breath after the question mark: after "times" or after "equal_to".
      const size_t mark = multiplierAsked ? 1 : 3;
      if (mark + 1 < log.size()) {
        EXPECT_NEAR(log[mark + 1].time - (log[mark].time + log[mark].length), AudioObject::kPause, 0.05);
      }
      if (before == 0 && multiplierAsked) {
        EXPECT_NEAR(log[4].time - (log[3].time + log[3].length), AudioObject::kPause, 0.05)
            << "a breath before what to do";
      }
      EXPECT_EQ(Overlaps(), "");
    }
  }
}

// The sign of multiplication is "×" wherever the quiz writes it, never the letter:
// on the screen and in what the robot reads there.
TEST_F(MultiplicationQuiz, TheSignIsTimesWhereverItIsWritten) {
  OpenQuiz(4);
  ASSERT_TRUE(RunUntil([&] { return OptionsGrown(); }, 1));
  ASSERT_EQ(Words::Text("times.sign"), "×");
  const Look look = ActivitySceneNamed(kQuiz)->look();
  for (const std::string& written : {Sentence(), look.question}) {
    EXPECT_NE(written.find(" × "), std::string::npos) << written;
    EXPECT_EQ(written.find_first_of("xX"), std::string::npos) << written;
  }
}

struct OptionCase {
  const char* name;
  int table;
  bool multiplierAsked;
  int multiplier;
  std::set<std::string> options;
};

class QuizOptions : public MultiplicationQuiz, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(QuizOptions, AreTheRuleValuesInARandomOrder) {
  const OptionCase c = GetParam();
  OpenQuiz(c.table);
  std::set<int> answerAt;
  for (int s = 1; s <= 800 && answerAt.size() < 2; ++s) {
    StaticArrays::gameNo = 0;
    Load(static_cast<uint64_t>(s));
    const bool asked = Shown("multiplier") == "?";
    if (asked != c.multiplierAsked) continue;
    const int m = asked ? std::stoi(Shown("result")) / c.table : std::stoi(Shown("multiplier"));
    if (m != c.multiplier) continue;
    EXPECT_EQ(LabelSet(), c.options) << Sentence();
    for (int k = 0; k < 4; ++k) {
      if (OptionLabel(k) == std::to_string(Answer())) answerAt.insert(k);
    }
  }
  EXPECT_EQ(answerAt.size(), 2u) << "the answer should not always sit in the same place";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, QuizOptions,
    ::testing::Values(OptionCase{"MultiplierTwo", 3, true, 2, {"1", "2", "3", "4"}},
                      OptionCase{"MultiplierFive", 4, true, 5, {"5", "4", "6", "7"}},
                      OptionCase{"MultiplierEight", 5, true, 8, {"10", "9", "8", "7"}},
                      OptionCase{"MultiplierTen", 2, true, 10, {"10", "9", "8", "7"}},
                      OptionCase{"ResultSixTimesNine", 6, false, 9, {"54", "53", "55", "56"}},
                      OptionCase{"ResultTenTimesTen", 10, false, 10, {"100", "99", "101", "102"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiplicationQuiz, AnyTableDrawsANumberForEveryQuestion) {
  OpenQuiz(0);
  std::set<std::string> numbers;
  for (int s = 1; s <= 60; ++s) {
    Load(static_cast<uint64_t>(s));
    numbers.insert(Shown("number"));
  }
  EXPECT_EQ(numbers, (std::set<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

// Away from the question mark, or merely tapped, an option is no answer: it goes home
// quietly, even the right one, and can be dragged again.
TEST_F(MultiplicationQuiz, AnOptionDroppedAwayOrTappedReturnsQuietlyAndCanBeDraggedAgain) {
  OpenQuiz(4);
  ASSERT_TRUE(RunUntil([&] { return OptionsGrown(); }, 1));
  SceneObject* o = OptionShowing(Answer());
  const Vec3 home = o->position();
  const Vec3 target = Target()->position();

  PressScreen(ToScreen(home));
  MoveScreen(ToScreen(home + Vec3{0.5f, 1, 0}));
  EXPECT_EQ(BgOrder(o), 3);
  EXPECT_EQ(LabelOrder(o), 4);
  // Just outside the drop distance, straight below the question mark.
  const Vec3 off = target + Vec3{0, -1.8f, 0};
  MoveScreen(ToScreen(off));
  EXPECT_NEAR(Vec3::Distance(o->position(), off), 0, 0.02f) << "the option follows the pointer";
  const size_t from = AudioLog::entries().size();
  ReleaseScreen(ToScreen(off));
  EXPECT_EQ(ClipsOn(NarratorSource(), from), std::vector<std::string>{});
  RunFor(0.6);
  EXPECT_NEAR(Vec3::Distance(o->position(), home), 0, 0.01f);
  EXPECT_EQ(BgOrder(o), 1);
  EXPECT_EQ(LabelOrder(o), 2);
  EXPECT_EQ(Shown(Target()->name), "?");
  const size_t beforeTap = AudioLog::entries().size();
  PressScreen(ToScreen(home));
  ReleaseScreen(ToScreen(home));
  RunFor(0.6);
  EXPECT_EQ(ClipsOn(NarratorSource(), beforeTap), std::vector<std::string>{}) << "a tap is no answer";
  EXPECT_EQ(Shown(Target()->name), "?");

  // Just inside it, the same option is taken.
  DragTo(o, target + Vec3{0, -1.7f, 0});
  RunFor(0.6);
  EXPECT_NEAR(Vec3::Distance(o->position(), target), 0, 0.01f);
  EXPECT_EQ(BgOrder(o), 3);
}

TEST_F(MultiplicationQuiz, AnOptionCaughtOnItsWayHomeStaysWithTheFinger) {
  OpenQuiz(3);
  ASSERT_TRUE(RunUntil([&] { return OptionsGrown(); }, 1));
  SceneObject* o = OptionShowing(Answer());
  const Vec3 home = o->position();
  DragTo(o, {-2, -0.5f, 0});
  Step(6);  // on its way back
  const Vec3 caught = o->position();
  ASSERT_GT(Vec3::Distance(caught, home), 0.3f);
  PressScreen(ToScreen(caught));
  MoveScreen(ToScreen(caught + Vec3{-1, 0.5f, 0}));
  RunFor(0.6);
  EXPECT_NEAR(Vec3::Distance(o->position(), caught + Vec3{-1, 0.5f, 0}), 0, 0.02f);
  EXPECT_EQ(BgOrder(o), 3) << "still in front while held";
  ReleaseScreen(ToScreen(o->position()));
  RunFor(0.6);
  EXPECT_NEAR(Vec3::Distance(o->position(), home), 0, 0.01f);
  EXPECT_EQ(BgOrder(o), 1);
}

// Dropped while the question is read: the question ends for the soft sound and
// the encouragement, and is not taken up again.
TEST_F(MultiplicationQuiz, AWrongValueOnTheQuestionMarkGoesHomeWithEncouragement) {
  OpenQuiz(8);
  ASSERT_TRUE(RunUntil([&] { return OptionsGrown() && narrator()->speaking(); }, 3));
  SceneObject* o = WrongOption();
  const Vec3 home = o->position();
  ClearAudio();
  DragTo(o, Target()->position());
  EXPECT_EQ(Kinds(), "wrong") << "the soft sound at once";
  RunFor(4);
  EXPECT_EQ(Kinds(), "wrong encourage") << "and nothing more of the question";
  EXPECT_EQ(Overlaps(), "");
  EXPECT_NEAR(Vec3::Distance(o->position(), home), 0, 0.01f);
  EXPECT_EQ(Shown(Target()->name), "?");
  EXPECT_EQ(StaticArrays::gameNo, 1);
}

TEST_F(MultiplicationQuiz, ARightDropFillsTheSentenceAndReadsItElementByElement) {
  OpenQuiz(6);
  ASSERT_TRUE(RunUntil([&] { return OptionsGrown(); }, 1));
  const int answer = Answer();
  const std::string asked = Target()->name;
  RunFor(0.4);  // the question is being said
  ASSERT_EQ(narrator()->saying(), Speech::Instruction);
  ASSERT_TRUE(narrator()->speaking());
  const size_t from = AudioLog::entries().size();
  ASSERT_TRUE(AnswerRight());
  const double droppedAt = Time::time();
  std::vector<std::string> praise = ClipsOn(NarratorSource(), from);
  ASSERT_FALSE(praise.empty());
  EXPECT_EQ(praise.back().rfind("appreciate_", 0), 0u) << "praise, at once";
  EXPECT_EQ(narrator()->saying(), Speech::Answer) << "the rest of the question is not said";
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Option(k)->GetComponent<BoxCollider2D>()->enabled()) << k;

  RunFor(0.6);
  EXPECT_EQ(Shown(asked), std::to_string(answer));
  RunFor(0.5);
  for (int k = 0; k < 4; ++k) {
    EXPECT_LT(Option(k)->GetComponent<TextMesh>()->color.a, 0.01f) << k;
    EXPECT_LT(Option(k)->Find("Bg")->GetComponent<SpriteRenderer>()->color.a, 0.01f) << k;
  }
  EXPECT_LT(Find(asked + "/QuestionBox")->GetComponent<SpriteRenderer>()->color.a, 0.01f);
  EXPECT_FALSE(FindObject("Canvas/NextButton")) << "not before the sentence";

  // The sentence on the controller's own source, each element swelling as its clip starts.
  const char* elements[] = {"number", "times", "multiplier", "equals", "result"};
  std::vector<std::string> swellOrder;
  const size_t sentenceFrom = AudioLog::entries().size();
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const char* e : elements) {
          if (Find(e)->localScale.x > 1.05f &&
              std::find(swellOrder.begin(), swellOrder.end(), e) == swellOrder.end()) {
            swellOrder.push_back(e);
          }
        }
        return swellOrder.size() == 5;
      },
      6));
  EXPECT_EQ(swellOrder, (std::vector<std::string>{elements, elements + 5}));
  EXPECT_TRUE(FindObject("Canvas/NextButton"));
  EXPECT_GE(AudioLog::entries()[sentenceFrom].time - droppedAt, 1.5 - 0.05);
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 6));
  const std::vector<std::string> sentence = ClipsOn(NarratorSource(), sentenceFrom);
  ASSERT_GE(sentence.size(), 5u);
  const int n = 6, m = answer == 0 ? 0 : (asked == "multiplier" ? answer : answer / n);
  EXPECT_EQ(std::vector<std::string>(sentence.begin(), sentence.begin() + 5),
            (std::vector<std::string>{"number_6", "times", "number_" + std::to_string(m), "equal_to",
                                      "number_" + std::to_string(n * m)}));
}

// Next halfway through a clip of the sentence, less of it left than the half second
// before the next question: the clip is cut there and then, nothing more is said.
TEST_F(MultiplicationQuiz, TheNextButtonStopsTheSentenceAndLoadsOnce) {
  OpenQuiz(9);
  ASSERT_TRUE(AnswerRight());
  ASSERT_TRUE(
      RunUntil([&] { return FindObject("Canvas/NextButton") && ClipsOn(NarratorSource()).size() >= 1; }, 3));
  ClearAudio();
  ASSERT_TRUE(RunUntil([&] { return !ClipsOn(NarratorSource()).empty(); }, 2));
  ASSERT_EQ(ClipsOn(NarratorSource())[0], "times");
  RunFor(Assets::GetClip("times")->length / 2);
  ASSERT_TRUE(AudioSource::SpeechSounding());
  ASSERT_TRUE(TapObject("Canvas/NextButton"));
  EXPECT_FALSE(AudioSource::SpeechSounding()) << "the clip goes on under the next question's coming";
  const size_t after = AudioLog::entries().size();
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 1)) << "the next question comes at once";
  RunFor(4);
  EXPECT_EQ(StaticArrays::gameNo, 2) << "one load only";
  // Only the next question's own reading, from its start.
  std::vector<std::string> later = ClipsOn(NarratorSource(), after);
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later[0], "number_9");
  EXPECT_EQ(later[1], "times");
}

TEST_F(MultiplicationQuiz, AFixedTableNeverRepeatsAMultiplierAndKeepsItsNumberInPlace) {
  OpenQuiz(7);
  std::set<int> multipliers;
  for (int q = 1; q <= 5; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    EXPECT_EQ(StaticArrays::gameNo, q);
    EXPECT_EQ(Shown("number"), "7");
    // The number and the symbols grow in only at the first question.
    EXPECT_EQ(Find("number")->localScale.x < 0.9f, q == 1);
    EXPECT_EQ(Find("times")->localScale.x < 0.9f, q == 1);
    EXPECT_LT(Find("multiplier")->localScale.x, 0.9f);
    const int answer = Answer();
    const int m = Shown("multiplier") == "?" ? answer : std::stoi(Shown("multiplier"));
    EXPECT_TRUE(multipliers.insert(m).second) << m << " again";
    EXPECT_GE(m, 2);
    EXPECT_LE(m, 10);
    ASSERT_TRUE(AnswerRight());
    if (q < 5) {
      ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo == q + 1; }, 8));
      Step();
    }
  }
  // The last question: the number and the symbols shrink away, then the reward.
  ASSERT_TRUE(RunUntil([&] { return Find("number")->localScale.x < 0.05f; }, 8));
  EXPECT_LT(Find("equals")->localScale.x, 0.5f);
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "winscene"; }, 2));
}

TEST_F(MultiplicationQuiz, AnyTableShrinksAndGrowsTheNumberEveryQuestion) {
  OpenQuiz(0);
  for (int q = 1; q <= 2; ++q) {
    EXPECT_LT(Find("number")->localScale.x, 0.9f) << "grows in, question " << q;
    ASSERT_TRUE(AnswerRight());
    if (q == 1) {
      ASSERT_TRUE(RunUntil([&] { return Find("number")->localScale.x < 0.3f; }, 8))
          << "shrinks before the next";
      ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 2));
      Step();
    }
  }
}

}  // namespace
}  // namespace tt::test
