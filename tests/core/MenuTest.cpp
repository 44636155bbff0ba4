// The menu and its dialogs, the settings and the grown-ups' controls, through the
// real scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GrownUpGate.h"
#include "core/MenuController.h"
#include "core/Settings.h"
#include "effects/ObjectTouchAnimation.h"
#include "platform/Preferences.h"
#include "scenes/SceneKit.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class MenuTest : public GameFixture {
 protected:
  bool Visible(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // Taps a control once whatever grows in has settled.
  void Click(const std::string& path) {
    RunFor(0.6);
    SceneObject* o = Find(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    Tap(o->position());
  }
};

TEST_F(MenuTest, ThePrivacyNoticeShowsOnFirstLaunchOnlyAcrossRestarts) {
  StartGame();
  EXPECT_TRUE(Visible("Canvas/PrivacyDialog"));
  Click("Canvas/PrivacyDialog/Panel/CloseButton");
  EXPECT_FALSE(Visible("Canvas/PrivacyDialog"));
  Restart();
  RegisterGameScenes();
  StartGame();
  EXPECT_FALSE(Visible("Canvas/PrivacyDialog"));
  // It can still be opened by hand.
  Click("Canvas/PrivacyButton");
  EXPECT_TRUE(Visible("Canvas/PrivacyDialog"));
}

TEST_F(MenuTest, SettingsAreStoredAndShownAfterARestart) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  Click("Canvas/SettingsButton");
  ASSERT_TRUE(Visible("Canvas/SettingsDialog"));
  EXPECT_TRUE(Find("Canvas/SettingsDialog/Panel/Toggle20")->GetComponent<Toggle>()->isOn());
  Click("Canvas/SettingsDialog/Panel/Toggle100");
  EXPECT_EQ(StaticArrays::upperRange, 100);
  EXPECT_TRUE(Logged("RANGE : 100"));
  EXPECT_FALSE(Find("Canvas/SettingsDialog/Panel/Toggle20")->GetComponent<Toggle>()->isOn());
  Click("Canvas/SettingsDialog/Panel/CloseButton");
  EXPECT_FALSE(Visible("Canvas/SettingsDialog"));

  Restart();
  RegisterGameScenes();
  StartGame();
  EXPECT_EQ(StaticArrays::upperRange, 100);
  Click("Canvas/SettingsButton");
  EXPECT_TRUE(Find("Canvas/SettingsDialog/Panel/Toggle100")->GetComponent<Toggle>()->isOn());
  // The menu now opens the floating-answer arithmetic.
  Click("Canvas/SettingsDialog/Panel/CloseButton");
  Click("Canvas/AdditionCard");
  EXPECT_EQ(StaticArrays::currentScene, "addition_scene");
  EXPECT_EQ(StaticArrays::operation, "+");
}

// The menu comes in from white, its title fades in and pulses, the kite and the bear
// play when poked, and the background reaches every edge from 4:3 to wider than 21:9.
TEST_F(MenuTest, TheMenuComesAliveAndFillsEveryScreen) {
  Preferences::SetInt("privacy", 1);
  for (Vec2 size : {Vec2{1024, 768}, Vec2{1920, 1080}, Vec2{2340, 1080}, Vec2{3440, 1440}}) {
    Restart();
    RegisterGameScenes();
    backend.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    StartGame();
    Camera* cam = Camera::main();
    const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
    Rect bg = Find("Background")->GetComponent<SpriteRenderer>()->bounds();
    EXPECT_LE(bg.x, -halfW) << size.x;
    EXPECT_GE(bg.x + bg.w, halfW) << size.x;
    EXPECT_LE(bg.y, -halfH) << size.x;
    EXPECT_GE(bg.y + bg.h, halfH) << size.x;
  }
  auto* title = Find("Canvas/Title")->GetComponent<UIText>();
  EXPECT_LT(title->color.a, 1.f) << "the title should still be fading in";
  RunFor(1.5);
  EXPECT_FLOAT_EQ(title->color.a, 1.f);
  auto* kite = Find("KiteDecoration")->GetComponent<ObjectTouchAnimation>();
  ASSERT_TRUE(TapObject("KiteDecoration"));
  EXPECT_FALSE(kite->touch);
  RunFor(1.1);
  EXPECT_TRUE(kite->touch);
}

// A small finger aims at the number as often as at the box.
TEST_F(MenuTest, ARangeIsChosenByItsBoxOrItsNumber) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  Click("Canvas/SettingsButton");
  const std::string panel = "Canvas/SettingsDialog/Panel/";
  for (const char* part : {"Toggle100/Label", "Toggle20/Label", "Toggle100/Box", "Toggle20/Box"}) {
    const bool hundred = std::string(part).rfind("Toggle100", 0) == 0;
    Click(panel + part);
    EXPECT_EQ(StaticArrays::upperRange, hundred ? 100 : 20) << part;
    EXPECT_EQ(Find(panel + "Toggle100")->GetComponent<Toggle>()->isOn(), hundred) << part;
    EXPECT_EQ(Find(panel + "Toggle20")->GetComponent<Toggle>()->isOn(), !hundred) << part;
  }
}

// A hand-edited range is played as 20, and the dialog says so.
TEST_F(MenuTest, AnOddStoredRangeIsPlayedAndShownAsTwenty) {
  AllowErrorLine("RANGE");
  Preferences::SetInt("RANGE", 37);
  Preferences::SetInt("privacy", 1);
  StartGame();
  EXPECT_EQ(StaticArrays::upperRange, 20);
  Click("Canvas/SettingsButton");
  EXPECT_TRUE(Find("Canvas/SettingsDialog/Panel/Toggle20")->GetComponent<Toggle>()->isOn());
  EXPECT_FALSE(Find("Canvas/SettingsDialog/Panel/Toggle100")->GetComponent<Toggle>()->isOn());
}

TEST_F(MenuTest, CardsStartASetOfTheirActivity) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  struct Case {
    const char* card;
    const char* scene;
    const char* operation;
  };
  for (Case c : {Case{"AdditionCard", "addition_basic", "+"},
                 {"SubtractionCard", "subtraction_basic", "-"},
                 {"CountingCard", "counting_scene", nullptr},
                 {"OrderingCard", "sorting_scene", nullptr},
                 {"PatternsCard", "pattern_scene", nullptr},
                 {"CompareCard", "compare_basic", nullptr}}) {
    StaticArrays::gameNo = 3;
    StaticArrays::currentScene = "";
    ClearAudio();
    const bool built = SceneManager::BuildIndexOf(c.scene) >= 0;
    EXPECT_EQ(Find(std::string("Canvas/") + c.card)->GetComponent<UIImage>()->color.r < 1, !built) << c.card;
    Click(std::string("Canvas/") + c.card);
    // An activity not in this build yet: its card is faded and does nothing.
    EXPECT_EQ(StaticArrays::currentScene, built ? c.scene : "") << c.card;
    EXPECT_EQ(ClipsPlayed().empty(), !built) << c.card;
    if (!built) {
      EXPECT_EQ(StaticArrays::gameNo, 3) << c.card;
      continue;
    }
    // A new set: the opened activity counts its first question.
    Step();
    EXPECT_EQ(SceneManager::activeSceneName(), c.scene);
    EXPECT_EQ(StaticArrays::gameNo, 1) << c.card;
    if (c.operation) {
      EXPECT_EQ(StaticArrays::operation, c.operation) << c.card;
    }
    StaticArrays::gameNo = 0;
    SceneManager::LoadScene("menu");
    Step(2);
  }
}

TEST_F(MenuTest, TimesTablesOpenTheirSelectionScreens) {
  // Stand-ins until the times-table scenes are built: the menu's controls are live
  // for any scene the build has.
  for (const char* name : {"multiplication_learn_scene", "multiplication_quiz_scene"}) {
    if (SceneManager::BuildIndexOf(name) < 0) SceneManager::Register(name, [] { kit::MainCamera(); });
  }
  Preferences::SetInt("privacy", 1);
  StartGame();
  Click("Canvas/MultiplicationCard");
  EXPECT_TRUE(Visible("Canvas/MultiplicationModeScreen"));
  RunFor(0.6);
  Click("Canvas/MultiplicationModeScreen/Panel/QuizCard");
  EXPECT_TRUE(Visible("Canvas/MultiplicationQuizNoScreen"));
  RunFor(0.6);
  StaticArrays::gameNo = 4;
  Click("Canvas/MultiplicationQuizNoScreen/Panel/Table7");
  EXPECT_EQ(StaticArrays::multiplicationQuizNumber, 7);
  EXPECT_EQ(StaticArrays::currentScene, "multiplication_quiz_scene");
  // A new set: the quiz, once in, counts its first question.
  Step();
  EXPECT_EQ(StaticArrays::gameNo, 1);
  EXPECT_EQ(SceneManager::activeSceneName(), "multiplication_quiz_scene");

  SceneManager::LoadScene("menu");
  Step();
  Click("Canvas/MultiplicationCard");
  Click("Canvas/MultiplicationModeScreen/Panel/QuizCard");
  Click("Canvas/MultiplicationQuizNoScreen/Panel/BackButton");
  EXPECT_FALSE(Visible("Canvas/MultiplicationQuizNoScreen"));
  EXPECT_TRUE(Visible("Canvas/MultiplicationModeScreen"));
  // Learning the tables neither resets nor shows the progress bar.
  progressbar()->progressbar->SetActive(false);
  StaticArrays::gameNo = 2;
  Click("Canvas/MultiplicationModeScreen/Panel/LearnCard");
  EXPECT_EQ(StaticArrays::gameNo, 2);
  EXPECT_EQ(StaticArrays::currentScene, "multiplication_learn_scene");
  EXPECT_FALSE(progressbar()->progressbar->activeSelf());
}

// Each times-table screen says what to do once its dialog sound is over. A choice
// made while it is said ends it there: the next screen says its own, the back
// button leaves silence, and the learning screen says its own once in.
TEST_F(MenuTest, TimesTablesScreensSayWhatToDoAsTheyOpen) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  const std::string mode = "Canvas/MultiplicationModeScreen/Panel/";
  auto said = [&] { return WordsSaid(); };
  auto saying = [&](const std::string& clip) {
    return RunUntil([&] { return !said().empty() && said().back() == clip && narrator()->speaking(); }, 3);
  };
  auto silent = [&] { return RunUntil([&] { return !narrator()->sounding(); }, 8); };

  ClearAudio();
  ASSERT_TRUE(TapObject("Canvas/MultiplicationCard"));
  ASSERT_TRUE(saying("times_mode_question"));
  const std::vector<AudioLogEntry> log = AudioLog::entries();
  ASSERT_EQ(log.front().clip.rfind("dialog_", 0), 0u);
  EXPECT_GE(log.back().time, log.front().time + log.front().length - 0.02) << "after the dialog sound";
  ASSERT_TRUE(silent());

  // Quiz, then the back button, each while the question of the screen is said.
  ClearAudio();
  ASSERT_TRUE(TapObject(mode + "QuizCard"));
  ASSERT_TRUE(saying("times_table_question"));
  ASSERT_TRUE(TapObject("Canvas/MultiplicationQuizNoScreen/Panel/BackButton"));
  EXPECT_FALSE(narrator()->speaking()) << "ended by the choice";
  ASSERT_TRUE(silent());
  RunFor(2);
  EXPECT_EQ(said(), std::vector<std::string>{"times_table_question"});

  // Back at the menu and in again: Quiz while the first question is said.
  ASSERT_TRUE(TapObject(mode + "BackButton"));
  RunFor(1);
  ClearAudio();
  ASSERT_TRUE(TapObject("Canvas/MultiplicationCard"));
  ASSERT_TRUE(saying("times_mode_question"));
  RunFor(0.6);
  ASSERT_TRUE(TapObject(mode + "QuizCard"));
  ASSERT_TRUE(saying("times_table_question"));
  ASSERT_TRUE(silent());
  EXPECT_EQ(said(), (std::vector<std::string>{"times_mode_question", "times_table_question"}));

  // Learn while the first question is said: the learning screen's own, alone.
  ASSERT_TRUE(TapObject("Canvas/MultiplicationQuizNoScreen/Panel/BackButton"));
  RunFor(1);
  ClearAudio();
  ASSERT_TRUE(TapObject("Canvas/MultiplicationModeScreen/Panel/BackButton"));
  RunFor(1);
  ASSERT_TRUE(TapObject("Canvas/MultiplicationCard"));
  ASSERT_TRUE(saying("times_mode_question"));
  ASSERT_TRUE(TapObject(mode + "LearnCard"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "multiplication_learn_scene"; }, 1));
  ASSERT_TRUE(saying("learn_question"));
  ASSERT_TRUE(silent());
  EXPECT_EQ(said(), (std::vector<std::string>{"times_mode_question", "learn_question"}));
  EXPECT_EQ(Overlaps(), "");
}

// A child's taps, presses too short and presses beside the button never open the
// store page; letting go drains the ring.
TEST_F(MenuTest, TheStorePageIsBehindTheGrownUpsGate) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  Click("Canvas/RateButton");
  ASSERT_TRUE(Visible("Canvas/GrownUpGate"));
  auto* gate = Find("Canvas/GrownUpGate")->GetComponent<GrownUpGate>();
  SceneObject* button = Find("Canvas/GrownUpGate/Panel/HoldButton");
  Vec2 hold = ToScreen(button->position());
  for (int i = 0; i < 40; ++i) TapScreen(hold);
  PressScreen(ToScreen(button->position() + Vec3{1.4f, 0, 0}));
  RunFor(3);
  ReleaseScreen(ToScreen(button->position() + Vec3{1.4f, 0, 0}));
  PressScreen(hold);
  RunFor(1.5);
  EXPECT_GT(gate->held(), 1.4f);
  ReleaseScreen(hold);
  RunFor(1);
  EXPECT_EQ(gate->held(), 0.f) << "the ring should drain";
  EXPECT_TRUE(Application::openedUrls().empty());
  EXPECT_TRUE(Visible("Canvas/GrownUpGate"));
  // Closed, nothing opens; held for two seconds, the page opens once and the gate goes.
  Click("Canvas/GrownUpGate/Panel/CloseButton");
  EXPECT_FALSE(Visible("Canvas/GrownUpGate"));
  Click("Canvas/RateButton");
  UseTouch(true);
  PressScreen(hold);
  RunFor(2.1);
  ReleaseScreen(hold);
  EXPECT_EQ(Application::openedUrls().size(), 1u);
  EXPECT_FALSE(Visible("Canvas/GrownUpGate"));
}

// Escape (a phone's back button) never quits at once: in the menu it asks, and a
// second one quits; in an activity it goes home.
TEST_F(MenuTest, EscapeAsksBeforeQuittingAndGoesHomeFromAnActivity) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  Application::RequestBack();
  Step();
  EXPECT_TRUE(Visible("Canvas/QuitDialog"));
  EXPECT_FALSE(Application::quitRequested());
  Application::RequestBack();
  Step();
  EXPECT_TRUE(Application::quitRequested());

  Application::Reset();
  Click("Canvas/QuitDialog/Panel/NoButton");
  Click("Canvas/AdditionCard");
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "addition_basic"; }, 1));
  RunFor(1);
  Application::RequestBack();
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "menu"; }, 1));
  EXPECT_FALSE(Application::quitRequested());
  RunFor(0.5);
  EXPECT_FALSE(Visible("Canvas/QuitDialog"));
}

TEST_F(MenuTest, QuitAndRate) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  Click("Canvas/RateButton");
  ASSERT_TRUE(Visible("Canvas/GrownUpGate"));
  Vec2 hold = ToScreen(Find("Canvas/GrownUpGate/Panel/HoldButton")->position());
  PressScreen(hold);
  RunFor(2.1);
  ReleaseScreen(hold);
  ASSERT_EQ(Application::openedUrls().size(), 1u);
  EXPECT_EQ(Application::openedUrls()[0],
            Application::storeAddress() + "/store/apps/details?id=" + Application::identifier());
  Click("Canvas/QuitButton");
  EXPECT_TRUE(Visible("Canvas/QuitDialog"));
  RunFor(0.6);
  Click("Canvas/QuitDialog/Panel/NoButton");
  EXPECT_FALSE(Visible("Canvas/QuitDialog"));
  EXPECT_FALSE(Application::quitRequested());
  Click("Canvas/QuitButton");
  RunFor(0.6);
  Click("Canvas/QuitDialog/Panel/YesButton");
  EXPECT_TRUE(Application::quitRequested());
  // The open dialog keeps presses off the menu behind it.
  Click("Canvas/RateButton");
  EXPECT_EQ(Application::openedUrls().size(), 1u);
}

TEST_F(MenuTest, HomeDuringNarrationSilencesItButTheTransitionClipPlays) {
  Preferences::SetInt("privacy", 1);
  StartGame();
  SceneManager::Register("activity", [] {
    kit::MainCamera();
    SceneObject* canvas = kit::UICanvas("Canvas", 0);
    kit::HomeButton(canvas, kit::Navigation());
  });
  SceneManager::LoadScene("activity");
  Step(2);
  narrator()->PlayQuestion(3, 4, "+");
  Step(5);
  ASSERT_TRUE(narrator()->speaking());
  ClearAudio();
  TapObject("Canvas/HomeButton");
  const auto& log = AudioLog::entries();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].kind, AudioLogEntry::Kind::Stop);
  EXPECT_FALSE(AudioSource::SpeechSounding());
  EXPECT_EQ(log.back().kind, AudioLogEntry::Kind::OneShot);
  EXPECT_EQ(log.back().clip.rfind("dialog_", 0), 0u) << log.back().clip;
  Step(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "menu");
  // The question's remaining clips are not spoken in the menu.
  RunFor(3);
  for (const auto& c : ClipsPlayed()) EXPECT_EQ(c.rfind("number_", 0), std::string::npos) << c;
}

}  // namespace
}  // namespace tt::test
