// The narrator's rules: which clip refuses, overlaps, cuts off or stops what sounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scenes/SceneKit.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class NarratorTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    OpenScene("menu");
    SceneManager::Register("quiet", [] { kit::MainCamera(); });
    SceneManager::LoadScene("quiet");
    Step(2);
    ClearAudio();
  }
  AudioObject& n() { return *narrator(); }
  const std::vector<AudioLogEntry>& log() { return AudioLog::entries(); }
};

TEST_F(NarratorTest, RefusesOverlapsCutsOffOrStopsFirst) {
  struct Case {
    const char* name;
    std::function<void(AudioObject&)> whileSpeaking;
    std::vector<std::string> heard;  // clips started after the first one
    bool stoppedFirst;
  };
  const std::vector<Case> cases = {
      {"a question refuses", [](AudioObject& a) { a.PlayQuestion(3, 4, "+"); }, {}, false},
      {"encouragement refuses", [](AudioObject& a) { a.PlayEncourageSound(); }, {}, false},
      {"an instruction refuses",
       [](AudioObject& a) { a.PlayQuestionClip(a.data->countQuestion); },
       {},
       false},
      {"a forced number overlaps", [](AudioObject& a) { a.PlayNumberSoundByForce(7); }, {"number_7"}, false},
      {"a number out of range plays nothing",
       [](AudioObject& a) { a.PlayNumberSoundByForce(101); },
       {},
       false},
      {"a compared number cuts off",
       [](AudioObject& a) { a.PlayCompareNumberSound(9); },
       {"number_9"},
       false},
      {"a forced answer stops first", [](AudioObject& a) { a.PlayAnswerByForce(5); }, {"number_5"}, true},
  };
  for (const Case& c : cases) {
    n().audio->Stop();
    n().PlayNumberSoundByForce(12);
    ClearAudio();
    size_t logLines = logs.size();
    c.whileSpeaking(n());
    std::vector<std::string> heard = ClipsPlayed();
    EXPECT_EQ(heard, c.heard) << c.name;
    bool stopped = !log().empty() && log()[0].kind == AudioLogEntry::Kind::Stop;
    EXPECT_EQ(stopped, c.stoppedFirst) << c.name;
    if (std::string(c.name) == "a question refuses") {
      EXPECT_EQ(logs.size(), logLines);  // not even its log line
    }
    RunFor(2);
  }
}

TEST_F(NarratorTest, AQuestionIsReadInThreeClipsWithItsLogLine) {
  n().PlayQuestion(3, 4, "+");
  EXPECT_TRUE(Logged("3 : 4 : +"));
  RunFor(4);
  EXPECT_EQ(ClipsPlayed(), (std::vector<std::string>{"number_3", "plus", "number_4"}));
  // An unknown symbol reads the symbol clip set last.
  ClearAudio();
  n().PlayQuestion(5, 1, "x");
  RunFor(4);
  EXPECT_EQ(ClipsPlayed(), (std::vector<std::string>{"number_5", "plus", "number_1"}));
}

TEST_F(NarratorTest, AnAnswerStopsWhatSoundsThenPraises) {
  n().PlayNumberSoundByForce(20);
  ClearAudio();
  n().PlayAnswer(7);
  RunFor(0.2);
  ASSERT_GE(log().size(), 2u);
  EXPECT_EQ(log()[0].kind, AudioLogEntry::Kind::Stop);
  EXPECT_EQ(log()[1].clip, "number_7");
  EXPECT_NEAR(log()[1].time - log()[0].time, 0.1, 0.02);
  RunFor(3);
  std::vector<std::string> heard = ClipsPlayed();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].rfind("appreciate_", 0), 0u);
}

TEST_F(NarratorTest, ComparingThenASymbolLeavesOnlyTheSymbolSounding) {
  n().PlayCompareNumberSound(8);
  n().PlayCompareSymbolSound("<");
  Step();
  const auto& voices = n().audio->voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip->name, "less_than");
}

TEST_F(NarratorTest, EncouragementUsesOnlyTheFirstFour) {
  std::vector<const AudioClip*> saved = n().data->encourage;
  n().data->encourage.push_back(Assets::GetClip("cheers"));
  for (int i = 0; i < 60; ++i) {
    n().PlayEncourageSound();
    RunFor(2.5);
  }
  for (const auto& c : ClipsPlayed()) EXPECT_EQ(c.rfind("encourage_", 0), 0u) << c;
  n().data->encourage = saved;
}

TEST_F(NarratorTest, TheQuestionStopsOnceTheMenuIsActive) {
  n().PlayQuestion(2, 6, "-");
  Step();
  SceneManager::LoadScene("menu");
  RunFor(3);
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"number_2"});
}

TEST_F(NarratorTest, ATimesTableRowAndItsStop) {
  n().PlayNumberSoundByForce(30);
  ClearAudio();
  n().PlayTimesTableRow(3, 4, 12);
  EXPECT_TRUE(n().IsTimesTablePlaying());
  RunFor(6);
  EXPECT_EQ(ClipsPlayed(),
            (std::vector<std::string>{"number_3", "times", "number_4", "equal_to", "number_12"}));
  EXPECT_FALSE(n().IsTimesTablePlaying());
  ClearAudio();
  n().PlayTimesTableRow(5, 2, 10);
  RunFor(0.2);
  n().StopPlayingTimesTableRow();
  EXPECT_FALSE(n().IsTimesTablePlaying());
  RunFor(4);
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"number_5"});
}

TEST_F(NarratorTest, ASecondNarratorOrBarDestroysItself) {
  AudioObject* first = narrator();
  ProgressbarScript* bar = progressbar();
  SceneManager::Register("copies", [] { BuildPersistentShell(); });
  SceneManager::LoadScene("copies");
  Step(3);
  EXPECT_EQ(narrator(), first);
  EXPECT_EQ(progressbar(), bar);
  std::vector<AudioObject*> all;
  for (auto& r : Engine::Get().persistentRoots()) {
    if (auto* a = r->GetComponent<AudioObject>()) all.push_back(a);
  }
  EXPECT_EQ(all.size(), 1u);
  EXPECT_EQ(FindObject("AudioObject"), first->gameObject());
}

}  // namespace
}  // namespace tt::test
