// The learning screen as a child uses it: it says what to do as it opens, table
// buttons say their number and change the rows, a row is read aloud part by part
// while it swells and shrinks back, and a reading in progress keeps other touches out.
#include "multiplication/MultiplicationFixture.h"
#include "platform/Focus.h"
#include "platform/Tween.h"

namespace tt::test {
namespace {

class TimesTableLearning : public MultiplicationFixture {
 protected:
  void SetUp() override {
    MultiplicationFixture::SetUp();
    OpenScene("multiplication_learn_scene");
    Step();
    opening = WordsSaid();
    ClearAudio();
  }
  std::vector<std::string> opening;  // what was said as the screen opened
  bool Reading() { return narrator()->IsTimesTablePlaying(); }
  bool RunUntilSilent(double seconds = 6) {
    return RunUntil([&] { return !Reading() && !narrator()->speaking(); }, seconds);
  }
  static constexpr Color kSelectedBg{152 / 255.f, 103 / 255.f, 22 / 255.f, 1};
  static constexpr Color kNormalBg{1, 1, 1, 1};
};

// What to do, as it opens; a row touched while it is said cuts it, and it is not
// taken up again.
TEST_F(TimesTableLearning, OpensOnTableOneWithEveryRowAndSaysTouchARow) {
  for (int m = 1; m <= 10; ++m) EXPECT_EQ(Row(m), "1 × " + std::to_string(m) + " = " + std::to_string(m));
  EXPECT_EQ(TableBg(1), kSelectedBg);
  EXPECT_EQ(TableLabel(1), (Color{1, 1, 1, 1}));
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(TableBg(n), kNormalBg) << n;
  EXPECT_EQ(opening, std::vector<std::string>{"learn_question"});
  ASSERT_TRUE(narrator()->speaking());
  ASSERT_TRUE(TapRow(3));
  ASSERT_TRUE(RunUntilSilent());
  RunFor(2);
  EXPECT_EQ(WordsSaid(), (std::vector<std::string>{"number_1", "times", "number_3", "equal_to", "number_3"}));
  EXPECT_EQ(Overlaps(), "");
}

// By keys: a row says itself when the highlight comes to it, as when touched.
TEST_F(TimesTableLearning, ARowHighlightedByKeysIsReadAsATouchReadsIt) {
  ASSERT_TRUE(RunUntilSilent());
  ClearAudio();
  for (int i = 0; i < 40 && !(Focus::highlighted() && Focus::highlighted()->name == "Row1"); ++i) {
    backend.Inject({PointerEvent::Type::KeyDown, 0, {}, Key::Tab});
    Step();
  }
  ASSERT_TRUE(Focus::highlighted() && Focus::highlighted()->name == "Row1");
  ASSERT_TRUE(RunUntilSilent());
  const std::vector<std::string> said = WordsSaid();
  ASSERT_GE(said.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(said.end() - 5, said.end()),
            (std::vector<std::string>{"number_1", "times", "number_1", "equal_to", "number_1"}));
  EXPECT_EQ(Overlaps(), "");
}

TEST_F(TimesTableLearning, ReadingDoesNotTouchTheSetOrTheBar) {
  // A set of another activity half played, then a visit here from the menu.
  StaticArrays::gameNo = 3;
  ASSERT_TRUE(SceneManager::LoadScene("multiplication_learn_scene"));
  RunFor(0.2);
  ASSERT_TRUE(TapTable(4));
  ASSERT_TRUE(TapRow(2));
  ASSERT_TRUE(RunUntilSilent());
  EXPECT_EQ(StaticArrays::gameNo, 3);
  EXPECT_FALSE(progressbar()->progressbar->activeSelf());
}

TEST_F(TimesTableLearning, TableTenSaysTenAndItsLastRowIsReadInOrder) {
  ASSERT_TRUE(TapTable(10));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"number_10"});
  EXPECT_EQ(Row(1), "10 × 1 = 10");
  EXPECT_EQ(Row(10), "10 × 10 = 100");
  EXPECT_EQ(TableBg(10), kSelectedBg);
  EXPECT_EQ(TableBg(1), kNormalBg);
  EXPECT_EQ(TableLabel(1), (Color{56 / 255.f, 51 / 255.f, 82 / 255.f, 1}));
  ASSERT_TRUE(RunUntilSilent());

  ClearAudio();
  ASSERT_TRUE(TapRow(10));
  EXPECT_TRUE(Reading());
  ASSERT_TRUE(RunUntilSilent());
  EXPECT_EQ(ClipsPlayed(),
            (std::vector<std::string>{"number_10", "times", "number_10", "equal_to", "number_100"}));
  // Each part once the one before has ended.
  const std::vector<AudioLogEntry> log = StartedSince(0);
  for (size_t i = 1; i < log.size(); ++i) {
    EXPECT_GE(log[i].time, log[i - 1].time + log[i - 1].length - 0.02) << log[i].clip;
  }
  EXPECT_EQ(Overlaps(), "");
}

// The strip of a row takes the touch over its whole width, not just on its text.
TEST_F(TimesTableLearning, ARowTakesATouchAcrossItsWholeWidth) {
  ASSERT_TRUE(TapTable(3));
  ASSERT_TRUE(RunUntilSilent());
  for (float dx : {-3.6f, 3.6f}) {
    ClearAudio();
    ASSERT_TRUE(TapRow(7, dx));
    ASSERT_TRUE(RunUntilSilent());
    EXPECT_EQ(ClipsPlayed(),
              (std::vector<std::string>{"number_3", "times", "number_7", "equal_to", "number_21"}))
        << "dx " << dx;
  }
}

TEST_F(TimesTableLearning, WhileARowIsReadOtherTouchesAreIgnored) {
  ASSERT_TRUE(TapTable(6));
  ASSERT_TRUE(RunUntilSilent());
  ClearAudio();
  ASSERT_TRUE(TapRow(4));
  RunFor(0.3);
  ASSERT_TRUE(Reading());
  ASSERT_TRUE(TapRow(9));    // another row
  ASSERT_TRUE(TapRow(4));    // the same row again
  ASSERT_TRUE(TapTable(2));  // switching tables
  EXPECT_EQ(Row(4), "6 × 4 = 24");
  EXPECT_EQ(TableBg(6), kSelectedBg);
  EXPECT_EQ(TableBg(2), kNormalBg);
  ASSERT_TRUE(RunUntilSilent());
  EXPECT_EQ(ClipsPlayed(),
            (std::vector<std::string>{"number_6", "times", "number_4", "equal_to", "number_24"}));

  // Once it has been read the table changes.
  ClearAudio();
  ASSERT_TRUE(TapTable(2));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"number_2"});
  EXPECT_EQ(Row(4), "2 × 4 = 8");
}

TEST_F(TimesTableLearning, TheSelectedButtonOnlySaysItsNumber) {
  ASSERT_TRUE(TapTable(5));
  ASSERT_TRUE(RunUntilSilent());
  ClearAudio();
  ASSERT_TRUE(TapTable(5));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"number_5"});
  EXPECT_EQ(Row(3), "5 × 3 = 15");
  EXPECT_EQ(TableBg(5), kSelectedBg);
}

TEST_F(TimesTableLearning, ARowSwellsWhileReadAndShrinksBack) {
  ASSERT_TRUE(TapRow(5));
  RunFor(1.5);
  EXPECT_GT(RowScale(5), 1.15f);
  EXPECT_FLOAT_EQ(RowScale(4), 1);
  RunFor(1.4);
  EXPECT_NEAR(RowScale(5), 1.3f, 0.01f);
  RunFor(2.3);
  EXPECT_NEAR(RowScale(5), 1, 0.01f);
}

// A row's reading is over before its swelling; a second row read then must not
// leave the first one large.
TEST_F(TimesTableLearning, EveryRowReadShrinksBackEvenWhenAnotherFollowsQuickly) {
  ASSERT_TRUE(TapRow(2));
  ASSERT_TRUE(RunUntilSilent(3));
  ASSERT_GT(Tween::Count(RowText(2)->gameObject()), 0) << "the row should still be growing";
  ASSERT_TRUE(TapRow(8));
  RunFor(6);
  EXPECT_NEAR(RowScale(2), 1, 0.01f);
  EXPECT_NEAR(RowScale(8), 1, 0.01f);
}

TEST_F(TimesTableLearning, GoingHomeDuringARowStopsItsReading) {
  ASSERT_TRUE(TapRow(3));
  RunFor(0.2);
  ASSERT_TRUE(Reading());
  ASSERT_TRUE(TapObject("Canvas/HomeButton"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "menu"; }, 1));
  EXPECT_FALSE(Reading());
  const size_t from = AudioLog::entries().size();
  RunFor(3);
  EXPECT_TRUE(ClipsOn(NarratorSource(), from).empty())
      << ::testing::PrintToString(ClipsOn(NarratorSource(), from));
}

}  // namespace
}  // namespace tt::test
