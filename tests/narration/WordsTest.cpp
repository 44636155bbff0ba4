// The word table: every text the game shows and the order of what it says come
// from it, so a second language is a second table. A pretend one proves it: every
// screen of the game shows its texts, and the narrator follows its word order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "narration/Words.h"
#include "platform/Engine.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

using nlohmann::json;
const std::string kTable = std::string(TT_ASSET_DIR) + "/words.json";

// Parsed afresh on each call, so a test can alter its copy without spoiling the next one's.
json English() {
  std::ifstream in(kTable);
  return json::parse(in);
}

// The table is reached through static calls and outlives a test. A failed ASSERT here leaves only
// this helper, not the test that called it.
void UseEnglish() {
  std::string error;
  ASSERT_TRUE(Words::Load(kTable, &error)) << error;
}

// Each case damages one thing in a good table. Load must then return false, name both the fault
// and the file, and leave the earlier texts readable.
TEST(WordsTest, ABrokenTableIsRefusedWithOneLineAndTheOldOneKept) {
  struct Case {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no screen texts", [](json& t) { t.erase("screen"); }, "no 'screen'"},
      {"a text that is a number", [](json& t) { t["screen"]["menu.quit.title"] = 3; },
       "'screen.menu.quit.title' is not a text"},
      {"a sentence missing", [](json& t) { t["sentences"].erase("times_row"); }, "no sentence 'times_row'"},
      {"a sentence of loose words", [](json& t) { t["sentences"]["sum"] = "{a} plus {b}"; },
       "the sentence 'sum' is not a row of {parts}"},
      {"not a table", [](json& t) { t = json::array(); }, "not a table"},
  };
  // Loaded first so there is an old table to keep: "Stop playing?" below can only be read if the
  // refused one did not replace it.
  UseEnglish();
  // The process id keeps test processes running at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tt-words-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "xx.json").string();
  for (const Case& c : cases) {
    json t = English();
    c.breakIt(t);
    // The unnamed stream is destroyed at the end of this statement, so the file is written out and
    // closed before Load opens it.
    std::ofstream(path) << t.dump();
    std::string error;
    EXPECT_FALSE(Words::Load(path, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(Words::Text("menu.quit.title"), "Stop playing?") << c.name;
  }
  // These two messages are compared whole, and one string serves both calls, so Load must replace
  // what is in it rather than add to it.
  std::ofstream(path) << "{ not json";
  std::string error;
  EXPECT_FALSE(Words::Load(path, &error));
  EXPECT_EQ(error, "unreadable word table: " + path);
  EXPECT_FALSE(Words::Load((dir / "none.json").string(), &error));
  EXPECT_EQ(error, "missing word table: " + (dir / "none.json").string());
  std::filesystem::remove_all(dir);
}

TEST(WordsTest, TextsAreFilledInAndAnUnknownIdShowsPlainly) {
  UseEnglish();
  EXPECT_EQ(Words::Format("times.row", {{"a", "3"}, {"b", "4"}, {"c", "12"}}), "3 × 4 = 12");
  EXPECT_EQ(Words::Format("sum.open", {{"a", "2"}, {"op", "+"}, {"b", "3"}}), "2 + 3 =  ?");
  // An unknown id comes back in square brackets instead of failing, and IsMissing knows such a
  // text by its form.
  EXPECT_EQ(Words::Text("menu.no.such"), "[menu.no.such]");
  EXPECT_TRUE(Words::IsMissing(Words::Text("menu.no.such")));
  EXPECT_FALSE(Words::IsMissing(Words::Text("menu.quit.title")));
}

// Pretend language: every screen text wrapped in « », every spoken sentence said
// backwards. A text shown on any screen that has letters and no « » did not come
// from the table.
class PretendLanguage : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    json t = English();
    // The binding refers to the value inside t, so assigning to text changes the table itself.
    for (auto& [id, text] : t["screen"].items()) text = "«" + text.get<std::string>() + "»";
    for (auto& [id, sentence] : t["sentences"].items()) {
      std::vector<std::string> parts;
      std::string s = sentence.get<std::string>();
      // Cuts out each {part} with its braces; ++at steps past the brace just found, or the search
      // would find it again for ever.
      for (size_t at = 0; (at = s.find('{', at)) != std::string::npos; ++at)
        parts.push_back(s.substr(at, s.find('}', at) - at + 1));
      std::string backwards;
      // A row such as "{a} {op} {b}" becomes "{b} {op} {a}", still only parts and spaces, as the
      // table check demands.
      for (auto p = parts.rbegin(); p != parts.rend(); ++p) backwards += (backwards.empty() ? "" : " ") + *p;
      sentence = backwards;
    }
    std::string error;
    ASSERT_TRUE(Words::Use(t, "pretend", &error)) << error;
  }
  // Puts English back, since the pretend table would otherwise stay in use for the tests that
  // follow.
  void TearDown() override {
    UseEnglish();
    GameFixture::TearDown();
  }

  // Every text of the scene and of the objects kept alive, hidden dialogs too.
  std::vector<std::string> Shown() {
    // One list is handed to every root in turn, so it gathers the texts of them all.
    std::vector<TextBase*> texts;
    for (auto* roots : {&Engine::Get().activeScene()->roots, &Engine::Get().persistentRoots()}) {
      for (const auto& r : *roots) r->GetComponentsInChildren(texts, true);
    }
    std::vector<std::string> out;
    for (TextBase* t : texts) out.push_back(t->text);
    return out;
  }
  // Texts without a Latin letter, such as "12" or "?", pass unwrapped, as numbers need no
  // translation.
  void ExpectAllFromTheTable(const std::string& where) {
    for (const std::string& s : Shown()) {
      const bool letters = s.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != s.npos;
      // « and » are two bytes each in UTF-8, so 4 is the least size at which the two marks do not
      // overlap. "«Go»" is 6 bytes, and substr(2, 2) below gives back "Go".
      const bool wrapped = s.rfind("«", 0) == 0 && s.size() >= 4 && s.compare(s.size() - 2, 2, "»") == 0;
      EXPECT_TRUE(!letters || wrapped) << where << " shows '" << s << "', not from the table";
      EXPECT_FALSE(Words::IsMissing(s.substr(wrapped ? 2 : 0, wrapped ? s.size() - 4 : s.npos)))
          << where << " shows '" << s << "'";
    }
  }
};

TEST_F(PretendLanguage, TheMenuAndItsDialogsShowOnlyTheTable) {
  StartGame();
  // With no texts at all the check after it would pass without testing anything.
  ASSERT_FALSE(Shown().empty());
  ExpectAllFromTheTable("menu");
}

TEST_F(PretendLanguage, EverySceneOfTheGameShowsOnlyTheTable) {
  std::vector<std::string> scenes = MenuScenes();
  scenes.push_back("winscene");
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    // Each scene starts from a fresh game and reset statics, so nothing carries over from the one
    // before.
    Restart();
    StaticArrays::Reset();
    ASSERT_TRUE(BootInto(scene));
    ASSERT_TRUE(RunUntil([&] { return SceneManager::activeSceneName() == scene; }, 2));
    // Once built, and once the first question is on the screen.
    ExpectAllFromTheTable(scene);
    // The condition is never true, so this simply lets the scene run for the full limit.
    RunUntil([] { return false; }, 3);
    ExpectAllFromTheTable(scene);
  }
}

TEST_F(PretendLanguage, TheNarratorSaysSentencesInTheTablesOrder) {
  struct Case {
    const char* sentence;
    std::function<void(AudioObject*)> say;
    std::vector<std::string> heard;
  };
  // The numbers in a case differ, so the order can be heard: 3 × 4 = 12 must come out as 12, equal
  // to, 4, times, 3.
  const std::vector<Case> cases = {
      {"times_row",
       [](AudioObject* n) { n->PlayTimesTableRow(3, 4, 12); },
       {"number_12", "equal_to", "number_4", "times", "number_3"}},
      {"sum", [](AudioObject* n) { n->PlayQuestion(2, 5, "+"); }, {"number_5", "plus", "number_2"}},
  };
  // The learning screen says what to do as it opens, then nothing more by itself.
  ASSERT_TRUE(BootInto("multiplication_learn_scene"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "multiplication_learn_scene"; }, 2));
  // Waits out the opening instruction, whose clips would otherwise mix with those of the first
  // case.
  ASSERT_TRUE(RunUntil(
      [&] {
        const std::vector<std::string> w = WordsSaid();
        return std::find(w.begin(), w.end(), "learn_question") != w.end() && !narrator()->sounding();
      },
      10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    ASSERT_TRUE(RunUntil([&] { return !narrator()->speaking(); }, 10));
    ClearAudio();
    c.say(narrator());
    // Waiting for the count alone would stop while the last clip is still being said, and a
    // surplus clip after it would go unnoticed. A timeout is not checked here, as the comparison
    // below then fails on the missing clips.
    RunUntil([&] { return ClipsPlayed().size() >= c.heard.size() && !narrator()->speaking(); }, 10);
    EXPECT_EQ(ClipsPlayed(), c.heard);
  }
}

}  // namespace
}  // namespace tt::test
