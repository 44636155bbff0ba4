// Floating-answer arithmetic up to 100: the draws and their edges, the eight
// bubbles, wrong options that stay in play, and a scene opened without start-up.
#include <algorithm>
#include <set>

#include "arithmetic/ArithmeticFixture.h"

namespace tt::test {
namespace {

// Runs the addition and subtraction scenes through the fixture and checks them as a player meets
// them: by the board's text, the bubbles' labels, the sounds logged and the taps. A test opens a
// scene with an operator, reads the question back from the board, works out the answer itself and
// compares it with the bubbles. The draw tests repeat this over many seeds or look for one
// particular operand. The others follow single touches and the wait for the next question.
class FloatingArithmetic : public ArithmeticFixture {
 protected:
  void ExpectOptionsFollowTheRule(int answer) {
    std::vector<std::string> labels = Labels();
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_NE(labels[0], std::to_string(answer)) << "option 0 never holds the answer";
    std::set<int> values;
    for (const std::string& l : labels) {
      // A label that does not begin with a number makes stoi throw, which fails the test as well.
      int v = std::stoi(l);
      EXPECT_TRUE(v >= 0 && v <= 100) << v;
      values.insert(v);
    }
    // The set drops duplicates, so seven different numbers on eight bubbles would give 7 here.
    EXPECT_EQ(values.size(), 8u) << "eight different numbers";
    EXPECT_TRUE(values.count(answer)) << Board();
  }
};

struct DrawCase {
  const char* scene;
  const char* op;
};

class FloatingDraws : public FloatingArithmetic, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(FloatingDraws, OperandsAndOptionsStayWithinTheRange) {
  const DrawCase c = GetParam();
  Open(c.scene, c.op);
  // The second argument seeds the draw, so a failing question comes back on the next run.
  for (int s = 1; s <= 40; ++s) {
    Load(c.scene, s);
    Question q = Asked();
    ASSERT_EQ(Board(), std::to_string(q.first) + " " + c.op + " " + std::to_string(q.second) + " =  ?");
    ASSERT_TRUE(q.first >= 1 && q.first <= 99 && q.second >= 1) << Board();
    // Only "+" adds; with "x" the board may show 7 x 3 and the answer expected is 4.
    int answer = std::string(c.op) == "+" ? q.first + q.second : q.first - q.second;
    if (std::string(c.op) == "+") {
      EXPECT_LE(answer, 100) << Board();
    } else {
      // Zero is allowed only for 1 - 1, where no smaller second number is left; from 5 the most
      // that may be taken is 4.
      EXPECT_GE(answer, q.first == 1 ? 0 : 1) << Board();
    }
    ExpectOptionsFollowTheRule(answer);
  }
}

// Any other symbol subtracts and is shown as it is.
INSTANTIATE_TEST_SUITE_P(Operations, FloatingDraws,
                         ::testing::Values(DrawCase{"addition_scene", "+"},
                                           DrawCase{"subtraction_scene", "-"},
                                           DrawCase{"subtraction_scene", "x"}),
                         [](const auto& info) {
                           // Test names must be unique within a suite, and two cases share
                           // subtraction_scene, so the "x" case gets a name of its own.
                           return std::string(info.param.op == std::string("x") ? "other" : info.param.scene);
                         });

// Only the first number is searched for; the second and the answer are what the draw must then
// give.
struct EdgeCase {
  const char* scene;
  const char* op;
  int first, second, answer;
};

class FloatingEdges : public FloatingArithmetic, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(FloatingEdges, EmptyRangesGiveTheEdgeQuestion) {
  const EdgeCase c = GetParam();
  Open(c.scene, c.op);
  // Matching the first number alone leaves the second to be tested: after 99 only 1 keeps the sum
  // within 100.
  ASSERT_TRUE(LoadUntil(c.scene, [&](const Question& q) { return q.first == c.first; }));
  Question q = Asked();
  EXPECT_EQ(q.second, c.second);
  ExpectOptionsFollowTheRule(c.answer);
  ASSERT_TRUE(AnswerRight());
  EXPECT_EQ(Board(), std::to_string(c.first) + " " + c.op + " " + std::to_string(c.second) + " = " +
                         std::to_string(c.answer));
}

INSTANTIATE_TEST_SUITE_P(Questions, FloatingEdges,
                         ::testing::Values(EdgeCase{"addition_scene", "+", 99, 1, 100},
                                           EdgeCase{"subtraction_scene", "-", 1, 1, 0}));

TEST_F(FloatingArithmetic, QuestionIsReadAtOnceAndTheBoardReadsItAgainWhenSilent) {
  // Emptied before the scene opens, so the first clip logged belongs to the question's own
  // reading.
  ClearAudio();
  Open("addition_scene", "+");
  Question q = Asked();
  ASSERT_FALSE(ClipsPlayed().empty());
  EXPECT_EQ(ClipsPlayed().front(), "number_" + std::to_string(q.first));
  ASSERT_TRUE(RunUntil([&] { return !narrator()->audio->isPlaying(); }, 10));
  ClearAudio();
  ASSERT_TRUE(TapBoard());
  ASSERT_FALSE(ClipsPlayed().empty());
  EXPECT_EQ(ClipsPlayed().front(), "number_" + std::to_string(q.first));
}

TEST_F(FloatingArithmetic, WrongOptionEncouragesEachTimeAndStaysInPlay) {
  Open("subtraction_scene", "-");
  ASSERT_TRUE(RunUntil([&] { return !narrator()->audio->isPlaying(); }, 10));
  // Kept as a Ref so that the test can ask, seconds later, whether the bubble still exists.
  Ref<SceneObject> wrong(WrongOption());
  ASSERT_TRUE(wrong);
  for (int touch = 0; touch < 2; ++touch) {
    ClearAudio();
    ASSERT_TRUE(TapOption(wrong.get()));
    EXPECT_EQ(Kinds(), "wrong") << "touch " << touch;
    EXPECT_TRUE(wrong->GetComponent<FloatingObj>()->optionSelected);
    EXPECT_TRUE(wrong->GetComponent<PolygonCollider2D>()->enabled());
    // The encouragement has to end before the next touch, so that each round's log holds one
    // reaction.
    ASSERT_TRUE(RunUntil([&] { return !narrator()->audio->isPlaying(); }, 10));
  }
  // Longer than the three seconds a right answer takes to bring the next question, so a wrongly
  // started change would show.
  RunFor(3.5);
  EXPECT_TRUE(wrong) << "wrong options stay";
  EXPECT_EQ(Options().size(), 8u);
  EXPECT_EQ(StaticArrays::basicAdditionPoints + StaticArrays::basicSubtractionPoints, 0);
}

TEST_F(FloatingArithmetic, RightOptionLetsItsSecondChildBurstAndTheNextQuestionFollowsInThreeSeconds) {
  Open("addition_scene", "+");
  Question q = Asked();
  ASSERT_TRUE(AnswerRight());
  const double tapped = Time::time();
  EXPECT_EQ(RightOption(), nullptr);
  SceneObject* burst = LooseBurst();
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->GetComponent<ParticleSystem>()->isPlaying());
  EXPECT_EQ(Board(),
            std::to_string(q.first) + " + " + std::to_string(q.second) + " = " + std::to_string(Result(q)));
  // The limit is wider than the three seconds expected, so a somewhat late change is reported with
  // its measured time below.
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 5));
  EXPECT_NEAR(Time::time() - tapped, 3.0, 0.1);
  EXPECT_EQ(SceneManager::activeSceneName(), "addition_scene");
}

TEST_F(FloatingArithmetic, WorksWithoutNarratorAndProgressBar) {
  // Booting straight into the scene skips Open, so the operator is set by hand, before the scene
  // reads it.
  StaticArrays::operation = "+";
  Engine::Get().Boot("addition_scene");
  Step();
  ASSERT_EQ(narrator(), nullptr);
  ASSERT_TRUE(TapBoard());
  if (SceneObject* w = WrongOption()) {
    ASSERT_TRUE(TapOption(w));
  }
  ASSERT_TRUE(AnswerRight());
  EXPECT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 5));
}

}  // namespace
}  // namespace tt::test
