// A whole set as a child plays it: the card tapped in the menu, five questions with
// a wrong answer on the way, the reward scene and its play-again button. What a
// child sees and hears is checked at each step: the transition clip, the spoken
// question and its pauses, the bubbles rising in, the bites, the spoken answer
// and praise, the board coming forward, the bubbles sinking, the star of each
// answer, the bar hidden before the reward and empty again after play again.
#include <algorithm>
#include <cmath>
#include <map>

#include "arithmetic/ArithmeticFixture.h"
#include "core/ProgressbarScript.h"

namespace tt::test {
namespace {

struct SetFromMenu {
  const char* card;
  int range;
  const char* scene;
  const char* symbolClip;
  bool counters;  // the counters' activities: introduction, sinking bubbles
  bool bites;     // subtraction with bites
};

class WholeSet : public ArithmeticFixture, public ::testing::WithParamInterface<SetFromMenu> {
 protected:
  SliderFill* Fill() { return progressbar()->slider->GetComponent<SliderFill>(); }
  bool StarFull(int k) { return Fill()->stars[k]->GetComponent<UIImage>()->sprite == Fill()->fullStar; }
  static double Length(const std::string& clip) { return Assets::GetClip(clip)->length; }
};

TEST_P(WholeSet, FromTheCardToPlayAgain) {
  const SetFromMenu c = GetParam();
  Preferences::SetInt("privacy", 1);
  Preferences::SetInt(StaticArrays::RANGE, c.range);
  StartGame();
  ClearAudio();
  ASSERT_TRUE(TapObject(std::string("Canvas/") + c.card));
  ASSERT_FALSE(AudioLog::entries().empty());
  EXPECT_EQ(AudioLog::entries()[0].clip.rfind("dialog_", 0), 0u) << "a set starts with the transition clip";
  ASSERT_TRUE(RunUntil([&] { return SceneManager::activeSceneName() == c.scene; }, 1));

  for (int q = 1; q <= 5; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    const size_t from = AudioLog::entries().size();
    Step();
    Question asked = Asked();
    ASSERT_TRUE(asked.ok) << Board();
    const int answer = Result(asked);

    // The introduction (or the question read at once), watched frame by frame.
    std::map<SceneObject*, float> lastY, biggestDrop;
    std::vector<double> bitten;
    std::vector<const Sprite*> lastSprite(10, nullptr);
    auto watch = [&] {
      for (SceneObject* o : Options()) {
        float y = o->position().y;
        if (lastY.count(o)) biggestDrop[o] = std::max(biggestDrop[o], lastY[o] - y);
        lastY[o] = y;
      }
      if (!c.bites) return;
      for (int i = 0; i < 10; ++i) {
        auto* r = Find("objects/object" + std::to_string(i))->GetComponent<SpriteRenderer>();
        if (r->sprite != lastSprite[i] && lastSprite[i] && r->sprite &&
            r->sprite->name.find("bitten") != std::string::npos) {
          bitten.push_back(Time::time());
        }
        lastSprite[i] = r->sprite;
      }
    };
    auto* box = FindObject("question_board")->GetComponent<BoxCollider2D>();
    auto spoken = [&] { return StartedSince(from).size() >= 3; };
    ASSERT_TRUE(RunUntil(
        [&] {
          watch();
          return c.counters ? box->enabled() : spoken();
        },
        15));
    std::vector<AudioLogEntry> intro = StartedSince(from);
    ASSERT_GE(intro.size(), 3u);
    EXPECT_EQ(intro[0].clip, "number_" + std::to_string(asked.first));
    EXPECT_EQ(intro[1].clip, c.symbolClip);
    EXPECT_EQ(intro[2].clip, "number_" + std::to_string(asked.second));
    if (c.counters && !c.bites) {
      // At least 0.5 s after the first number began, and once it has ended.
      const double gap = intro[1].time - intro[0].time;
      EXPECT_GE(gap, 0.5 - 0.02) << "the pause after the first number";
      EXPECT_GE(gap, Length(intro[0].clip) - 0.02);
    }
    if (c.counters) {
      ASSERT_EQ(biggestDrop.size(), 4u);
      for (auto [o, drop] : biggestDrop) EXPECT_GT(drop, 2.5f) << o->name << " never dipped to rise in";
    }
    if (c.bites) {
      // The bites may go on a little after the board is open.
      RunUntil(
          [&] {
            watch();
            return static_cast<int>(bitten.size()) >= asked.second;
          },
          2);
      RunFor(0.3);
      watch();
      ASSERT_EQ(static_cast<int>(bitten.size()), asked.second) << ::testing::PrintToString(bitten);
      for (size_t i = 1; i < bitten.size(); ++i) EXPECT_NEAR(bitten[i] - bitten[i - 1], 0.2, 0.02);
    }

    // The first question gets a wrong answer first.
    Ref<SceneObject> chosen;
    if (q == 1) {
      chosen = WrongOption();
      ASSERT_TRUE(chosen);
      ASSERT_TRUE(TapOption(chosen.get()));
    }
    const size_t beforeAnswer = AudioLog::entries().size();
    ASSERT_TRUE(AnswerRight()) << Board();
    const double answeredAt = Time::time();
    std::map<SceneObject*, float> yAtAnswer;
    for (SceneObject* o : Options()) yAtAnswer[o] = o->position().y;

    SceneObject* board = FindObject("question_board");
    RunFor(c.counters ? 1.0 : 1.5);
    EXPECT_NEAR(board->position().x, 0, 0.15f);
    // Over the counters' activities it grows where it stands, clear of them.
    EXPECT_NEAR(board->position().y, c.counters ? 2.75f : 1, 0.15f);
    EXPECT_NEAR(board->localScale.x, c.counters ? 1.35f : 2.f, 0.1f);
    if (c.counters) {
      for (auto [o, y] : yAtAnswer) {
        const bool spared = chosen && o == chosen.get();
        EXPECT_EQ(o->position().y < y - 2.5f, !spared)
            << o->name << (spared ? " was chosen" : " did not sink");
      }
    }
    ASSERT_TRUE(RunUntil([&] { return StarFull(q - 1); }, 2)) << "no star";
    EXPECT_EQ(StaticArrays::gameNo, q) << "the star came after the next question";
    std::vector<AudioLogEntry> after = StartedSince(beforeAnswer);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0].clip, "number_" + std::to_string(answer));
    EXPECT_EQ(after[1].clip.rfind("appreciate_", 0), 0u) << after[1].clip;
    EXPECT_LT(answeredAt, Time::time());

    if (q < 5) {
      ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo == q + 1; }, 4)) << "no next question";
      EXPECT_EQ(SceneManager::activeSceneName(), c.scene);
    }
  }
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "winscene"; }, 4));
  EXPECT_TRUE(StarFull(4));
  RunFor(0.2);
  EXPECT_LT(progressbar()->progressbar->localScale.x, ProgressbarScript::progressbarScale.x)
      << "the bar should be going";
  RunFor(1.1);
  EXPECT_FALSE(progressbar()->progressbar->activeSelf());

  ASSERT_TRUE(RunUntil([&] { return FindObject("Canvas/PlayAgainButton") != nullptr; }, 15));
  RunFor(1.1);
  ASSERT_TRUE(TapObject("Canvas/PlayAgainButton"));
  ASSERT_TRUE(RunUntil([&] { return SceneManager::activeSceneName() == c.scene; }, 1));
  Step();
  EXPECT_EQ(StaticArrays::gameNo, 1);
  EXPECT_TRUE(progressbar()->progressbar->activeSelf());
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(StarFull(k)) << "star " << k << " after play again";
}

INSTANTIATE_TEST_SUITE_P(
    Cards, WholeSet,
    ::testing::Values(SetFromMenu{"AdditionCard", 20, "addition_basic", "plus", true, false},
                      SetFromMenu{"SubtractionCard", 20, "subtraction_basic", "minus", true, true},
                      SetFromMenu{"AdditionCard", 100, "addition_scene", "plus", false, false},
                      SetFromMenu{"SubtractionCard", 100, "subtraction_scene", "minus", false, false}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tt::test
