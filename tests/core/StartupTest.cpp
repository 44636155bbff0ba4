// Start-up's reading of the stored range and the ways into the game.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Startup.h"
#include "platform/Preferences.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class StartupRangeTest : public GameFixture {};

TEST_F(StartupRangeTest, OnlyTwentyOrAHundredIsTakenFromTheFile) {
  AllowErrorLine("neither 20 nor 100");
  struct Case {
    std::optional<int> stored;
    int range;
    bool logged;
  };
  const Case cases[] = {{std::nullopt, 20, false}, {20, 20, false}, {100, 100, false},
                        {2147483647, 20, true},    {37, 20, true},    {-20, 20, true}, {0, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    Restart();
    StaticArrays::Reset();
    errors.clear();
    if (c.stored) Preferences::SetInt("RANGE", *c.stored);
    StartGame();
    EXPECT_EQ(StaticArrays::upperRange, c.range);
    ASSERT_EQ(errors.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_NE(errors[0].find(Preferences::FilePath()), std::string::npos) << errors[0];
    }
  }
}

}  // namespace
}  // namespace tt::test
