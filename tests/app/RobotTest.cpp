// The robot players inside the game's frame loop, touching only through the
// backend's queue: a whole round of cards, wrong first tries, the stalls they
// must report, and a monkey that never quits nor passes the grown-ups' gate.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/robot/Autoplay.h"
#include "app/robot/Monkey.h"
#include "core/PlayTime.h"
#include "platform/Application.h"
#include "platform/Drag.h"
#include "platform/Preferences.h"
#include "platform/Render.h"
#include "scenes/SceneKit.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class Robots : public GameFixture {
 protected:
  Inject Finger() {
    return [this](const PointerEvent& e) { backend.Inject(e); };
  }
  // The program's loop: the robot looks and touches, then the frame runs.
  void Play(Robot& r, double seconds, const std::function<void()>& everyFrame = {}) {
    const double end = Engine::Get().unscaledNow + seconds;
    while (r.failure().empty() && !r.finished() && !Application::quitRequested() &&
           Engine::Get().unscaledNow < end) {
      r.Tick();
      Step();
      if (everyFrame) everyFrame();
    }
  }
};

// What is expected comes from the game's table of scenes, not from the robot's
// trips, so a card the robot leaves out shows.
TEST_F(Robots, AutoplayPlaysEveryCardAtBothRangesAndPlaysAgainOnce) {
  std::map<std::string, int> want;
  for (const std::string& scene : ActivityScenes()) want[scene] = 2;  // the set, then play again
  ASSERT_FALSE(want.empty());
  const std::vector<std::string> cards = MenuScenes();
  std::set<std::string> visited;
  Autoplay a({0.3, 7, false, 2 * static_cast<long>(want.size()), false}, Finger());
  Engine::Get().Boot(0);  // a first launch: the privacy notice shows by itself
  Play(a, 120.0 * static_cast<double>(cards.size()),
       [&] { visited.insert(SceneManager::activeSceneName()); });

  EXPECT_EQ(a.failure(), "");
  EXPECT_TRUE(a.finished());
  EXPECT_EQ(a.setsPerScene(), want);
  // A scene without sets (learning the tables) is visited and left.
  for (const std::string& scene : cards) EXPECT_TRUE(visited.count(scene)) << scene << " never visited";
  EXPECT_EQ(SceneManager::activeSceneName(), "menu") << "home after play again";
  EXPECT_EQ(a.questionsAnswered(), 5 * a.setsFinished());
  EXPECT_GT(a.wrongAnswers(), 0);
  EXPECT_LT(a.wrongAnswers(), a.questionsAnswered());
  // The last trips were at 100, chosen in the settings dialog as a parent would.
  EXPECT_EQ(Preferences::GetInt(StaticArrays::RANGE, 0), 100);
  EXPECT_LT(a.longestUnanswerable(), 20);
}

// At the longest step the window gives a frame (a loaded machine), a tenth of a
// second passes between a press and its release: a screen growing in (the quiz's
// tables) has moved its buttons from under the finger by then, and each tap on
// one still counts, or the card would load nothing.
TEST_F(Robots, AutoplayGoesRoundAtTheLongestFrames) {
  const long sets = 2 * static_cast<long>(ActivityScenes().size());
  Autoplay a({0.3, 7, false, sets, false}, Finger());
  Engine::Get().Boot(0);
  while (a.failure().empty() && !a.finished() &&
         Engine::Get().unscaledNow < 60.0 * static_cast<double>(sets)) {
    a.Tick();
    Engine::Get().Frame(FramePolicy::kMaxStep);
  }
  EXPECT_EQ(a.failure(), "");
  EXPECT_TRUE(a.finished());
  EXPECT_EQ(a.setsFinished(), sets);
}

// The trips come from the activities' descriptors: every card in the menu's order at
// 20 (the scenes of any range and of 20), then those that go by the range at 100;
// an activity added to the list brings its own.
TEST_F(Robots, TripsComeFromTheActivitiesDescriptors) {
  ActivityList list = Activities();
  list.push_back({
      .name = "probe",
      .card = {.object = "ProbeCard", .picture = "card_counting", .label = "Probe"},
      .scenes = {{.name = "probe_scene", .build = [] { kit::MainCamera(); }, .look = [] { return Look{}; }}},
  });
  SetActivities(list);
  SceneManager::Register("probe_scene", list.back().scenes.front().build);
  std::vector<std::string> want;
  for (int range : {20, 100}) {
    for (const Activity& a : Activities()) {
      for (const ActivityScene& s : a.scenes) {
        if (range == 20 ? s.range != 100 : s.range == 100) want.push_back(s.name);
      }
    }
  }
  const std::vector<robot::Trip> trips = robot::Trips(true);
  std::map<std::string, robot::Trip> by;
  std::vector<std::string> scenes;
  for (const robot::Trip& t : trips) {
    scenes.push_back(t.scene);
    by[t.scene] = t;
  }
  EXPECT_EQ(scenes, want);
  EXPECT_EQ(by["probe_scene"].label, "Probe");
  EXPECT_EQ(by["probe_scene"].route, std::vector<std::string>{"Canvas/ProbeCard"});
  EXPECT_EQ(by["probe_scene"].range, 0);
  EXPECT_EQ(
      by["multiplication_quiz_scene"].route,
      (std::vector<std::string>{"Canvas/MultiplicationCard", "Canvas/MultiplicationModeScreen/Panel/QuizCard",
                                "Canvas/MultiplicationQuizNoScreen/Panel/Table0"}));
  EXPECT_EQ(by["compare_scene"].route, std::vector<std::string>{"Canvas/CompareCard/CompareNumbersCard"});
  EXPECT_EQ(by["compare_scene"].range, 100);
  EXPECT_EQ(by["addition_basic"].range, 20);
  EXPECT_EQ(by["addition_scene"].range, 100);
  EXPECT_TRUE(Autoplay::HasMove("probe_scene"));
}

struct WrongCase {
  const char* scene;
  double chance;
  int wrongPerSet;
};
class AutoplayWrong : public Robots, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(AutoplayWrong, FirstTriesAreWrongByTheChanceGiven) {
  const WrongCase c = GetParam();
  Preferences::SetInt("privacy", 1);
  Autoplay a({c.chance, 3, false, 1, false}, Finger());
  ASSERT_TRUE(BootInto(c.scene));
  Play(a, 120);
  EXPECT_EQ(a.failure(), "");
  EXPECT_TRUE(a.finished());
  EXPECT_EQ(a.setsPerScene(), (std::map<std::string, int>{{c.scene, 1}}));
  EXPECT_EQ(a.questionsAnswered(), 5);
  EXPECT_EQ(a.wrongAnswers(), c.wrongPerSet);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AutoplayWrong,
                         ::testing::Values(WrongCase{"addition_basic", 0, 0},
                                           WrongCase{"subtraction_basic", 1, 5},
                                           WrongCase{"addition_scene", 1, 5},
                                           WrongCase{"subtraction_scene", 0, 0}),
                         [](const auto& info) { return std::string(info.param.scene); });

// --input taps: every activity that drags played by taps alone, every first try
// wrong: the set is five answers, each wrong try heard, no press ever slides.
class AutoplayTaps : public Robots, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutoplayTaps, PlaysASetWithoutADrag) {
  Preferences::SetInt("privacy", 1);
  AutoplayOptions o{1, 3, false, 1, false};
  o.input = RobotInput::Taps;
  Autoplay a(o, Finger());
  ASSERT_TRUE(BootInto(GetParam()));
  Play(a, 180);
  EXPECT_EQ(a.failure(), "");
  EXPECT_TRUE(a.finished());
  EXPECT_EQ(a.setsPerScene(), (std::map<std::string, int>{{GetParam(), 1}}));
  EXPECT_EQ(a.questionsAnswered(), 5);
  EXPECT_EQ(a.wrongAnswers(), 5);
  EXPECT_EQ(a.heard().overlaps(), 0);
  EXPECT_EQ(a.heard().unheardWrong(), 0);
  EXPECT_NE(a.Summary().find(", 0 presses slid past a tap"), std::string::npos) << a.Summary();
}

INSTANTIATE_TEST_SUITE_P(Scenes, AutoplayTaps,
                         ::testing::Values("compare_basic", "compare_scene", "sorting_scene",
                                           "multiplication_quiz_scene"),
                         [](const auto& info) { return std::string(info.param); });

// The hand counts every press that goes further than a tap may, and only those.
TEST_F(Robots, TheHandCountsPressesThatSlide) {
  Preferences::SetInt("privacy", 1);
  ASSERT_TRUE(BootInto("compare_basic"));
  robot::Hand hand(Finger(), true);
  auto finish = [&] {
    for (int i = 0; i < 120 && hand.busy(); ++i) {
      hand.Tick();
      Step();
    }
  };
  hand.Tap({0, 0, 0});
  finish();
  const double now = robot::Now();
  hand.Press(1, robot::ScreenOf({0, 0, 0}), now);
  hand.Move(1, robot::ScreenOf({PointerDrag::kTapSlop * 0.8f, 0, 0}), now + 0.05);
  hand.Release(1, robot::ScreenOf({PointerDrag::kTapSlop * 0.8f, 0, 0}), now + 0.1);
  finish();
  EXPECT_EQ(hand.slid(), 0) << "a wobble is still a tap";
  hand.Drag({0, 0, 0}, {2, 0, 0});
  finish();
  EXPECT_EQ(hand.slid(), 1);
}

// Something a child would be stuck on, and the one line that names it.
struct StallCase {
  const char* name;
  const char* scene;
  std::function<void()> setUp;
  std::function<void()> everyFrame;
  const char* says;
  double after;  // game seconds from when the wait began (0: no time limit)
};
void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }
class AutoplayStall : public Robots, public ::testing::WithParamInterface<StallCase> {};

// When the wait a stall is timed on began: at the start (the question is on the board
// from the first frame) unless a hook notes a later moment.
double waitBegan = 0;

TEST_P(AutoplayStall, EndsWithOneLineNamingTheScene) {
  const StallCase c = GetParam();
  Preferences::SetInt("privacy", 1);
  if (c.setUp) c.setUp();
  waitBegan = 0;
  Autoplay a({0, 5, false, 0, false}, Finger());
  ASSERT_TRUE(BootInto(c.scene));
  Play(a, 400, c.everyFrame);
  EXPECT_NE(a.failure().find(c.says), std::string::npos) << a.failure();
  EXPECT_NE(a.failure().find("'" + std::string(c.scene) + "'"), std::string::npos) << a.failure();
  // At the time the line names, not later.
  if (c.after > 0) {
    EXPECT_NEAR(Engine::Get().unscaledNow - waitBegan, c.after, 0.2);
  }
}

void HideNumbers() {
  Scene* s = Engine::Get().activeScene();
  for (auto& r : s->roots) {
    if (r->name.rfind("option", 0) != 0 && r->name != "answer") continue;
    if (auto* label = r->GetComponentInChildren<TextMesh>(true)) label->text = "?";
  }
}

void PlayAgainDoesNothing() {
  if (SceneObject* b = FindObject("Canvas/PlayAgainButton")) {
    b->GetComponent<Button>()->onClick = [] {
      if (waitBegan == 0) waitBegan = Engine::Get().unscaledNow;
    };
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, AutoplayStall,
    ::testing::Values(StallCase{"NoBubbleShowsTheAnswer", "addition_scene", nullptr, HideNumbers,
                                "was not answered within 60 s", 60},
                      StallCase{"TheSetGoesOnPastFive", "subtraction_basic",
                                [] { StaticArrays::activityCount = 6; }, nullptr,
                                "went past 5 answers without reaching winscene", 0},
                      StallCase{"PlayAgainLoadsNothing", "winscene", nullptr, PlayAgainDoesNothing,
                                "play again in 'winscene' loaded no scene within 10 s", 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames far longer and more uneven than 1/60 s (a loaded machine, a window being
// resized) still make a set of five answers, each question asked once and its
// answer counted once, by the game and by the robot.
TEST_F(Robots, LongUnevenFramesStillMakeASetOfFive) {
  static constexpr double kFrames[] = {0.1, 0.004, 0.25, 0.05, 0.6, 0.017, 1.3, 0.09};
  for (bool touch : {false, true}) {
    for (const char* scene : {"sorting_scene", "addition_scene", "counting_scene", "pattern_scene"}) {
      SCOPED_TRACE(std::string(scene) + (touch ? " by touch" : " by mouse"));
      Preferences::SetInt("privacy", 1);
      Autoplay a({0.3, 11, touch, 1, false}, Finger());
      ASSERT_TRUE(BootInto(scene));
      int most = 0;
      size_t k = 0;
      const double end = Engine::Get().unscaledNow + 400;
      while (a.failure().empty() && !a.finished() && Engine::Get().unscaledNow < end) {
        a.Tick();
        Engine::Get().Frame(kFrames[k++ % std::size(kFrames)]);
        most = std::max(most, StaticArrays::gameNo);
      }
      EXPECT_EQ(a.failure(), "");
      EXPECT_TRUE(a.finished());
      EXPECT_EQ(a.questionsAnswered(), 5);
      EXPECT_LE(most, StaticArrays::activityCount) << "questions begun in the set";
      Engine::Get().Reset();
    }
  }
}

// The goodbye scene has no way on but a grown-up's: either robot's run ends there
// and its last line says why, with no failure.
TEST_F(Robots, BothEndInTheGoodbyeSceneOnceTheDaysPlayIsUsedUp) {
  PlayTime::SetClock([] { return 20250314; });
  for (const char* robot : {"autoplay", "monkey"}) {
    SCOPED_TRACE(robot);
    Restart();
    StaticArrays::Reset();
    Preferences::SetInt("privacy", 1);
    Preferences::SetInt(PlayTime::LIMIT, 10);
    // The autoplay plays its last set, the monkey arrives to good-bye.
    Preferences::SetInt("PLAYED_20250314", robot[0] == 'a' ? 10 * 60 - 20 : 10 * 60);
    Engine::Get().Boot(0);
    std::unique_ptr<Robot> r;
    if (robot[0] == 'a') {
      r = std::make_unique<Autoplay>(AutoplayOptions{0.3, 7, false, 0, false}, Finger());
    } else {
      r = std::make_unique<Monkey>(MonkeyOptions{1000, 5, false, 60}, Finger());
    }
    Play(*r, 600);
    EXPECT_EQ(r->failure(), "");
    EXPECT_TRUE(r->finished());
    EXPECT_EQ(SceneManager::activeSceneName(), "goodbye");
    EXPECT_NE(r->Summary().find("stopped in 'goodbye': the day's play time is used up"), std::string::npos)
        << r->Summary();
    if (auto* a = dynamic_cast<Autoplay*>(r.get())) {
      EXPECT_GE(a->setsFinished(), 1);
    }
  }
}

class MonkeyInMenu : public Robots, public ::testing::WithParamInterface<bool> {};

TEST_P(MonkeyInMenu, NeverQuitsNorPassesTheGrownUpsGate) {
  StartGame();
  MonkeyOptions m;
  m.touches = 1500;
  m.seed = 11;
  m.touch = GetParam();
  m.stay = 1e9;  // it stays where its touches take it
  if (m.touch) Application::DeclareTouchDevice();
  Monkey monkey(m, Finger());
  Play(monkey, 1e5);
  EXPECT_EQ(monkey.failure(), "");
  EXPECT_TRUE(monkey.finished());
  EXPECT_EQ(monkey.touchesMade(), 1500);
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_TRUE(Application::openedUrls().empty());
  EXPECT_FALSE(FindObject("Canvas/SettingsDialog")) << "the settings opened";
  // It did open the gate and mash its keys till three wrong numbers rested it, and
  // got nowhere.
  const GrownUpGate::Tally gate = monkey.gateByChance();
  EXPECT_GT(gate.opened, 1);
  EXPECT_GT(gate.keys, 3 * GrownUpGate::kTries);
  EXPECT_GE(gate.wrong, GrownUpGate::kTries);
  EXPECT_GT(StaticArrays::gateRests, 0);
  EXPECT_EQ(gate.passed, 0);
}

INSTANTIATE_TEST_SUITE_P(Pointers, MonkeyInMenu, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TwoFingers" : "Mouse"; });

}  // namespace
}  // namespace tt::test
