// The pattern scene: the fixed walk through the six patterns, the pictures drawn
// for a question, right and wrong choices, and the playback.
#include <set>

#include "numbersense/OrderingPatternFixture.h"

namespace tt::test {
namespace {

class Pattern : public OrderingPatternFixture {
 protected:
  // Places with the same digit show the same picture, the two digits differ.
  void ExpectRowFollows(const std::string& pattern, int gap) {
    ASSERT_EQ(GapPlace(), gap);
    std::vector<std::string> row = RowPictures();
    std::set<std::string> ones, twos;
    for (int i = 0; i < 6; ++i) {
      if (i == gap) continue;
      (pattern[static_cast<size_t>(i)] == '1' ? ones : twos).insert(row[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(ones.size(), 1u) << pattern << ": " << ::testing::PrintToString(row);
    if (!twos.empty()) {
      ASSERT_EQ(twos.size(), 1u) << pattern;
      EXPECT_NE(*ones.begin(), *twos.begin());
    }
  }
  // The four options: four different pictures, both of the row's among them.
  void ExpectOptions() {
    std::set<std::string> shown;
    for (int i = 0; i < 4; ++i) shown.insert(SpriteOf(Option(i)));
    EXPECT_EQ(shown.size(), 4u);
    // Nor two a child would take for the same thing.
    for (const std::string& a : shown) {
      for (const std::string& b : shown) {
        if (a != b) {
          EXPECT_FALSE(PatternStatics::LookAlike(a, b)) << a << " and " << b;
        }
      }
    }
    for (const std::string& p : RowPictures()) {
      if (p != "question_mark") {
        EXPECT_TRUE(shown.count(p)) << p;
      }
    }
  }
};

TEST_F(Pattern, TheFirstTwelveWalkThroughTheSixPatternsWithTheGapLast) {
  const char* patterns[] = {"121212", "112211", "111222", "122122", "112112", "121121"};
  Open("pattern_scene");
  for (int q = 0; q < 12; ++q) {
    SCOPED_TRACE("question " + std::to_string(q + 1));
    if (q > 0) Load("pattern_scene", static_cast<uint64_t>(q));
    Step();
    const std::string pattern = patterns[q / 2];
    ExpectRowFollows(pattern, 5);
    ExpectOptions();
    // The gap's picture: the pattern's last digit.
    std::string expected = Expected(pattern);
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(OptionShowing(expected), nullptr);
    StaticArrays::gameNo = 0;
  }
}

TEST_F(Pattern, FromTheThirteenthThePatternIsDrawnAndFromTheFourteenthTheGapToo) {
  PatternStatics::patternPlayCount = 12;
  Open("pattern_scene");
  Step();
  EXPECT_EQ(GapPlace(), 5) << "the thirteenth keeps the gap last";
  std::set<int> gaps;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    StaticArrays::gameNo = 0;
    Load("pattern_scene", seed);
    Step();
    gaps.insert(GapPlace());
    ExpectOptions();
  }
  EXPECT_EQ(gaps.size(), 6u) << ::testing::PrintToString(gaps);
  EXPECT_TRUE(gaps.count(0));
}

// The pool is drawn without putting back: never a picture twice in one question.
TEST_F(Pattern, AQuestionNeverShowsAPictureTwice) {
  PatternStatics::patternPlayCount = 14;
  Open("pattern_scene");
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    StaticArrays::gameNo = 0;
    Load("pattern_scene", seed);
    Step();
    const std::vector<std::string> pictures = RowPictures();
    std::set<std::string> row(pictures.begin(), pictures.end());
    row.erase("question_mark");
    ASSERT_EQ(row.size(), 2u);
    ExpectOptions();
  }
}

// Every look-alike names a real object, and the groups are what the test above checks.
TEST_F(Pattern, TheLookAlikesAreObjectsOfTheCatalogue) {
  std::set<std::string> names;
  for (const Sprite* s : activity::Catalogue().objectSprites) names.insert(s->name);
  for (const auto& group : PatternStatics::lookAlikes) {
    for (std::string_view n : group) {
      if (!n.empty()) {
        EXPECT_TRUE(names.count(std::string(n))) << n;
      }
    }
  }
  struct Case {
    const char* a;
    const char* b;
    bool alike;
  };
  for (const Case& c : {Case{"bear", "teddy_bear", true}, Case{"cupcake", "cake", true},
                        Case{"rabbit", "mouse", true}, Case{"bear", "cake", false}, Case{"", "dog", false}}) {
    EXPECT_EQ(PatternStatics::LookAlike(c.a, c.b), c.alike) << c.a << " and " << c.b;
  }
}

TEST_F(Pattern, AWrongChoiceFliesToTheGapAndBackAndTheQuestionStaysAnswerable) {
  Open("pattern_scene");
  Step();
  RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
  const std::string right = Expected("121212");
  SceneObject* wrong = WrongOption(right);
  SceneObject* other = nullptr;
  for (int i = 0; i < 4; ++i) {
    if (Option(i) != wrong && SpriteOf(Option(i)) != right) other = Option(i);
  }
  ASSERT_TRUE(wrong && other);
  const Vec3 home = wrong->position(), size = wrong->localScale, otherHome = other->position();
  const Vec3 gap = Row(5)->position();
  const size_t from = AudioLog::entries().size();
  Tap(home);
  RunFor(0.9);
  EXPECT_LT(Vec3::Distance(wrong->position(), gap), 0.3f) << "flies to the gap";
  EXPECT_LT(Row(5)->localScale.x, 0.2f) << "the question mark makes room";
  EXPECT_TRUE(Has(ClipsSince(from), "encourage_"));

  // Until 1.5 s after the touch nothing reacts.
  RunFor(0.4);
  Tap(other->position());
  RunFor(0.1);
  EXPECT_LT(Vec3::Distance(other->position(), otherHome), 0.01f);
  EXPECT_FALSE(Has(ClipsSince(from), "appreciate_"));

  RunFor(1.0);
  EXPECT_LT(Vec3::Distance(wrong->position(), home), 0.01f);
  EXPECT_NEAR(wrong->localScale.x, size.x, 0.01f);
  EXPECT_NEAR(Row(5)->localScale.x, 1.3f, 0.01f);
  EXPECT_EQ(SpriteOf(Row(5)), "question_mark");

  // The same option is touchable again, and the right one still answers.
  const size_t second = AudioLog::entries().size();
  Tap(home);
  RunFor(0.9);
  EXPECT_LT(Vec3::Distance(wrong->position(), gap), 0.3f);
  RunFor(1.2);
  Tap(OptionShowing(right)->position());
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 10));
  EXPECT_TRUE(Has(ClipsSince(second), "appreciate_"));
}

TEST_F(Pattern, TouchesDuringAWrongChoiceAreIgnoredAndTheOthersReactAfterOneAndAHalfSeconds) {
  Open("pattern_scene");
  Step();
  RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
  const std::string right = Expected("121212");
  SceneObject* wrong = WrongOption(right);
  SceneObject* rightOption = OptionShowing(right);
  const Vec3 rightHome = rightOption->position();
  Tap(wrong->position());
  RunFor(1.3);
  Tap(rightHome);
  RunFor(0.3);
  EXPECT_LT(Vec3::Distance(rightOption->position(), rightHome), 0.01f) << "ignored at 1.3 s";
  Tap(rightHome);
  RunFor(0.5);
  EXPECT_GT(Vec3::Distance(rightOption->position(), rightHome), 0.5f) << "answers at 1.9 s";
}

TEST_F(Pattern, ARightChoiceFillsTheGapAndThePatternIsPlayedBack) {
  struct Case {
    int begun;
    const char* pattern;
    const char* jingle;
    std::vector<std::vector<int>> units;
  };
  const Case cases[] = {{0, "121212", "two_pattern_music", {{0, 1}, {2, 3}, {4, 5}}},
                        {4, "111222", "three_pattern_music", {{0, 1, 2}, {3, 4, 5}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    PatternStatics::patternPlayCount = c.begun;
    ClearAudio();
    Open("pattern_scene");
    Step();
    RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
    const std::string right = Expected(c.pattern);
    SceneObject* option = OptionShowing(right);
    const size_t from = AudioLog::entries().size();
    Tap(option->position());
    RunFor(1.12);
    EXPECT_EQ(SpriteOf(Row(5)), right) << "the gap shows the chosen picture";
    EXPECT_FALSE(option->GetComponent<SpriteRenderer>()->enabled());
    // The units grow in turn: each unit's places together.
    std::vector<double> grew(6, -1);
    const double t0 = Time::time();
    RunUntil(
        [&] {
          for (int i = 0; i < 6; ++i) {
            if (grew[i] < 0 && Row(i)->localScale.x > 1.3f * 1.05f) grew[i] = Time::time() - t0;
          }
          return false;
        },
        1.6);
    for (const auto& unit : c.units) {
      for (int i : unit) EXPECT_NEAR(grew[i], grew[unit[0]], 0.02) << "place " << i;
    }
    for (size_t u = 1; u < c.units.size(); ++u)
      EXPECT_NEAR(grew[c.units[u][0]] - grew[c.units[u - 1][0]], 0.5, 0.05);
    // No option reacts any more.
    Tap(WrongOption(right)->position());
    ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 10));
    std::vector<std::string> clips = ClipsSince(from);
    std::vector<std::string> heard;
    for (const std::string& k : clips) {
      if (k.rfind("appreciate_", 0) == 0) heard.push_back("appreciate");
      if (k == c.jingle) heard.push_back(k);
      EXPECT_NE(k.rfind("encourage_", 0), 0u) << "a touch after the answer";
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"appreciate", c.jingle, c.jingle}));
  }
}

TEST_F(Pattern, TheInstructionIsReadAtTheStartAndARightAnswerEndsIt) {
  Open("pattern_scene");
  Step();
  ASSERT_TRUE(RunUntil([&] { return Has(ClipsPlayed(), "pattern_question"); }, 5));
  RunFor(0.3);
  ASSERT_TRUE(activity::NarratorSpeaking());
  Tap(OptionShowing(Expected("121212"))->position());
  Step();
  const double answered = Time::time();
  ASSERT_TRUE(RunUntil([&] { return Has(ClipsPlayed(), "appreciate_"); }, 3));
  EXPECT_LT(Time::time() - answered, 0.7) << "praise comes at once, not after the instruction";

  // The speaker button reads it again.
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 10));
  Step();
  RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
  ClearAudio();
  ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"pattern_question"});
}

TEST_F(Pattern, WholeSetFromTheCardToPlayAgain) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  ASSERT_TRUE(TapObject("Canvas/PatternsCard"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "pattern_scene"; }, 1));
  const char* patterns[] = {"121212", "121212", "112211", "112211", "111222", "111222"};
  for (int q = 1; q <= 5; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    Step();
    EXPECT_EQ(StaticArrays::gameNo, q);
    ExpectRowFollows(patterns[q - 1], 5);
    const std::string right = Expected(patterns[q - 1]);
    if (q == 1) {
      Tap(WrongOption(right)->position());
      RunFor(2.1);
    }
    Tap(OptionShowing(right)->position());
    if (q < 5) {
      ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo == q + 1; }, 12));
    }
  }
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "winscene"; }, 12));
  RunFor(1.3);
  EXPECT_FALSE(progressbar()->progressbar->activeSelf()) << "the bar is hidden before the reward";
  ASSERT_TRUE(RunUntil([&] { return FindObject("Canvas/PlayAgainButton") != nullptr; }, 15));
  RunFor(1.1);
  ASSERT_TRUE(TapObject("Canvas/PlayAgainButton"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "pattern_scene"; }, 1));
  Step();
  EXPECT_EQ(StaticArrays::gameNo, 1);
  ExpectRowFollows(patterns[5], 5);
}

}  // namespace
}  // namespace tt::test
