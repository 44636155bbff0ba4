// The grown-ups' gate writes its number in words built from the word table's parts:
// English as a parent reads it, and another language from its table alone.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/NumberWords.h"
#include "narration/Words.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

const std::string kTable = std::string(TT_ASSET_DIR) + "/words.json";

class NumberWordsTest : public GameFixture {
 protected:
  void TearDown() override {
    std::string error;
    EXPECT_TRUE(Words::Load(kTable, &error)) << error;
    GameFixture::TearDown();
  }
};

TEST_F(NumberWordsTest, EnglishWordsForTheGatesNumbers) {
  struct Case {
    int n;
    const char* words;
  };
  const Case cases[] = {
      {100, "one hundred"},
      {101, "one hundred and one"},
      {110, "one hundred and ten"},
      {115, "one hundred and fifteen"},
      {120, "one hundred and twenty"},
      {462, "four hundred and sixty-two"},
      {999, "nine hundred and ninety-nine"},
      {700, "seven hundred"},
      {305, "three hundred and five"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberInWords(c.n), c.words) << c.n;
    EXPECT_EQ(NumberFromWords(c.words), c.n) << c.words;
  }
  // Every number the gate can ask has words of its own, none of them a missing id.
  std::set<std::string> all;
  for (int n = 100; n <= 999; ++n) {
    const std::string w = NumberInWords(n);
    EXPECT_EQ(w.find('['), std::string::npos) << n << ": " << w;
    all.insert(w);
  }
  EXPECT_EQ(all.size(), 900u);
  EXPECT_EQ(NumberFromWords("four hundred and sixty two"), 0);
}

// Another language is another table: its words, how they join, and a number below a
// hundred it names on its own.
TEST_F(NumberWordsTest, AnotherLanguageIsANewTable) {
  struct Case {
    const char* language;
    std::map<std::string, std::string> screen;
    int n;
    const char* words;
  };
  const Case cases[] = {
      {"joined, units before tens",
       {{"number.4", "vier"},
        {"number.2", "zwei"},
        {"number.60", "sechzig"},
        {"number.hundred", "hundert"},
        {"number.tens_units", "{units}und{tens}"},
        {"number.hundreds", "{units}{hundred}"},
        {"number.hundreds_rest", "{hundreds}{rest}"}},
       462,
       "vierhundertzweiundsechzig"},
      {"a number named on its own",
       {{"number.4", "quatre"},
        {"number.71", "soixante et onze"},
        {"number.hundred", "cent"},
        {"number.hundreds_rest", "{hundreds} {rest}"}},
       471,
       "quatre cent soixante et onze"},
  };
  for (const Case& c : cases) {
    std::ifstream in(kTable);
    nlohmann::json t = nlohmann::json::parse(in);
    for (const auto& [id, text] : c.screen) t["screen"][id] = text;
    std::string error;
    ASSERT_TRUE(Words::Use(t, c.language, &error)) << error;
    EXPECT_EQ(NumberInWords(c.n), c.words) << c.language;
    EXPECT_EQ(NumberFromWords(c.words), c.n) << c.language;
  }
}

}  // namespace
}  // namespace tt::test
