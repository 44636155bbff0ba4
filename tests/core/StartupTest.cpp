// Start-up: the wait, the loader and the arrival at the menu, the reading of the
// stored range and the ways into the game.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/Game.h"
#include "core/Startup.h"
#include "platform/Preferences.h"
#include "platform/Render.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

// Runs start-up end to end on the game fixture and reads what it leaves behind. Each test prepares
// stored preferences or device flags, boots, advances engine time, then checks the active scene
// and the values start-up wrote into StaticArrays. Those values and the preferences outlive a
// single boot, so tests that loop over cases call Restart and StaticArrays::Reset before each one.
// LoadingPercent is checked apart, without a fixture.
class StartupTest : public GameFixture {};

TEST_F(StartupTest, WaitsThenLoadsWithProgressAndArrivesAtTheMenu) {
  Engine::Get().Boot(0);
  EXPECT_EQ(SceneManager::activeSceneName(), "startup");
  // Brackets the wait: still in startup after 2.38 s, and the loader must appear within one more
  // second.
  RunFor(2.38);
  EXPECT_EQ(SceneManager::activeSceneName(), "startup");
  EXPECT_EQ(Find("Canvas/Percent")->GetComponent<UIText>()->text, "0%");
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "loader"; }, 1));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "menu"; }, 1));
  // A fresh launch uses numbers up to 20, not the game state's own 100.
  EXPECT_EQ(StaticArrays::upperRange, 20);
  EXPECT_FALSE(StaticArrays::isTouchDevice);
  EXPECT_NE(narrator(), nullptr);
  EXPECT_NE(progressbar(), nullptr);
}

TEST_F(StartupTest, TheStoredRangeAndATouchDeviceAreRecorded) {
  // The preference and the touch flag must both be in place before StartGame, because start-up is
  // what copies them into StaticArrays.
  Preferences::SetInt("RANGE", 100);
  Preferences::Save();
  Application::DeclareTouchDevice();
  StartGame();
  EXPECT_EQ(StaticArrays::upperRange, 100);
  EXPECT_TRUE(StaticArrays::isTouchDevice);
}

TEST(LoadingPercent, RoundsHalvesToEven) {
  struct Case {
    float progress;
    int percent;
  };
  // Progress counts as complete at 0.9, so 0.45 gives 50 and 1.0 is capped at 100. 0.1125 / 0.9 is
  // 12.5 percent, which goes to the even 12, while 0.1215 / 0.9 is 13.5 and goes to 14.
  for (Case c : {Case{0, 0}, {0.45f, 50}, {0.9f, 100}, {1.0f, 100}, {0.1125f, 12}, {0.1215f, 14}}) {
    EXPECT_EQ(LoadingPercent(c.progress), c.percent) << c.progress;
  }
}

class StartupRangeTest : public GameFixture {};

TEST_F(StartupRangeTest, OnlyTwentyOrAHundredIsTakenFromTheFile) {
  AllowErrorLine("neither 20 nor 100");
  struct Case {
    std::optional<int> stored;
    int range;
    bool logged;
  };
  const Case cases[] = {
      {std::nullopt, 20, false}, {20, 20, false}, {100, 100, false}, {2147483647, 20, true}, {37, 20, true},
      {-20, 20, true},           {0, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    Restart();
    StaticArrays::Reset();
    // Without this, the error logged for 2147483647 would still be counted in the case of 37.
    errors.clear();
    if (c.stored) Preferences::SetInt("RANGE", *c.stored);
    StartGame();
    EXPECT_EQ(StaticArrays::upperRange, c.range);
    // Fatal on a wrong count, so errors[0] below exists whenever it is read.
    ASSERT_EQ(errors.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_NE(errors[0].find(Preferences::FilePath()), std::string::npos) << errors[0];
    }
  }
}

class BootIntoTest : public GameFixture {
 protected:
  // Gives an empty string while the board or its text does not exist yet, so RunUntil can poll it
  // from the first frame.
  std::string BoardText() {
    SceneObject* b = FindObject("question_board");
    TextMesh* t = b ? b->GetComponent<TextMesh>() : nullptr;
    return t ? t->text : std::string();
  }
};

// --scene plays exactly as from the menu: with the narrator, the bar, the stored
// range and the operation the menu's button would have set.
TEST_F(BootIntoTest, AnArithmeticSceneOpensAsTheMenuWouldOpenIt) {
  struct Case {
    const char* scene;
    int storedRange;
    const char* sign;
  };
  for (Case c : {Case{"addition_basic", 20, " + "},
                 {"subtraction_basic", 20, " - "},
                 {"addition_scene", 100, " + "},
                 {"subtraction_scene", 100, " - "}}) {
    SCOPED_TRACE(c.scene);
    Restart();
    StaticArrays::Reset();
    ClearAudio();
    Preferences::SetInt("RANGE", c.storedRange);
    ASSERT_TRUE(BootInto(c.scene));
    Step();
    ASSERT_EQ(SceneManager::activeSceneName(), c.scene);
    EXPECT_EQ(StaticArrays::upperRange, c.storedRange);
    EXPECT_EQ(StaticArrays::currentScene, c.scene);
    EXPECT_EQ(StaticArrays::gameNo, 1);  // the first question of a set
    ASSERT_NE(narrator(), nullptr);
    ASSERT_NE(progressbar(), nullptr);
    EXPECT_TRUE(progressbar()->progressbar->activeInHierarchy());
    // The sign is matched with its surrounding spaces, so a bare hyphen elsewhere in the text does
    // not count as a minus.
    EXPECT_TRUE(RunUntil([&] { return BoardText().find(c.sign) != std::string::npos; }, 5)) << BoardText();
    EXPECT_TRUE(RunUntil([&] { return !ClipsPlayed().empty(); }, 3)) << "the narrator reads the question";
  }
}

TEST_F(BootIntoTest, TheMenuOpensWithTheShellButStartsNoSet) {
  ASSERT_TRUE(BootInto("menu"));
  Step(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "menu");
  ASSERT_NE(narrator(), nullptr);
  EXPECT_FALSE(progressbar()->progressbar->activeSelf());  // no set has started
  EXPECT_EQ(StaticArrays::upperRange, 20);

  // Has to precede the failing BootInto, which logs this line as well as returning false.
  AllowErrorLine("no scene 'nowhere'");
  EXPECT_FALSE(BootInto("nowhere"));
}

}  // namespace
}  // namespace tt::test
