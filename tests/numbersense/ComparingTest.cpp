// Comparing: the numbers drawn, the counters shown, the symbols dragged, and the
// statement read back with each part emphasised.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "numbersense/CountingComparingFixture.h"
#include "scenes/SceneKit.h"

namespace tt::test {
namespace {

class Comparing : public CountingComparingFixture {
 protected:
  // The signs' meaning, told at the first set of a run, has its own tests below;
  // here every question is as at a set after it.
  void SetUp() override {
    CountingComparingFixture::SetUp();
    StaticArrays::signsExplained = true;
  }
  MaxMinController_Basic* Basic() { return Find("Main Camera")->GetComponent<MaxMinController_Basic>(); }
  MaxMinController* Plain() { return Find("Main Camera")->GetComponent<MaxMinController>(); }
  int ActiveCounters(const std::string& side) {
    int n = 0;
    for (int i = 0; i < 9; ++i)
      n += FindObject(side + "Group/" + side + "Object" + std::to_string(i)) != nullptr;
    return n;
  }
  bool Shows(const std::string& side, std::set<int> which) {
    for (int i = 0; i < 9; ++i) {
      bool on = FindObject(side + "Group/" + side + "Object" + std::to_string(i)) != nullptr;
      if (on != (which.count(i) > 0)) return false;
    }
    return true;
  }
};

// The draws at both ranges: a left number of 10 or more meets one from 10 up; a
// smaller one meets 1 to 9 or 10 to 19. The answer follows the numbers.
TEST_F(Comparing, DrawsKeepToTheirBounds) {
  for (int range : {20, 100}) {
    Open("compare_basic", range);
    int small = 0, teen = 0;
    std::set<std::string> answers;
    for (int s = 1; s <= 400; ++s) {
      Load("compare_basic", static_cast<uint64_t>(s));
      const int l = Basic()->leftNo, r = Basic()->rightNo;
      ASSERT_TRUE(l >= 1 && l <= range) << l;
      if (l >= 10) {
        ASSERT_TRUE(r >= 10 && r <= range) << l << " against " << r;
      } else {
        ASSERT_TRUE(r >= 1 && r <= 19) << l << " against " << r;
        (r <= 9 ? small : teen)++;
      }
      answers.insert(Basic()->answer);
      ASSERT_EQ(Basic()->answer, l < r ? "<" : l > r ? ">" : "=");
      ASSERT_EQ(Label(Find("leftGroup/leftNumber")), std::to_string(l));
      ASSERT_EQ(Label(Find("rightGroup/rightNumber")), std::to_string(r));
    }
    EXPECT_GT(small, teen) << "about 70 in 99 below 10";
    EXPECT_GT(teen, 0);
    EXPECT_EQ(answers.size(), 3u);
  }
  Open("compare_scene", 100);
  std::set<int> ends;
  for (int s = 1; s <= 600; ++s) {
    Load("compare_scene", static_cast<uint64_t>(s));
    for (int v : {Plain()->leftNo, Plain()->rightNo}) {
      ASSERT_TRUE(v >= 0 && v <= 100) << v;
      if (v == 0 || v == 100) ends.insert(v);
    }
  }
  EXPECT_EQ(ends.size(), 2u) << "0 and 100 both come up";
}

// Counters for numbers up to 9, in each side's own pattern; none when either
// number is bigger, the numbers then big in the middle of their groups.
// A number not shown yet ("?") says nothing when touched, and is no fault.
TEST_F(Comparing, ANumberNotShownYetSaysNothing) {
  Open("compare_scene", 100);
  RunUntil([&] { return !narrator()->speaking(); }, 10);
  SceneObject* n = Find("rightNumber");
  ASSERT_NE(n, nullptr);
  n->GetComponentInChildren<TextMesh>(true)->text = "?";
  ClearAudio();
  ASSERT_TRUE(TapObject("rightNumber"));
  EXPECT_TRUE(ClipsPlayed().empty());
}

TEST_F(Comparing, CountersShowSmallNumbersOnly) {
  Open("compare_basic", 20);
  ASSERT_TRUE(LoadUntil("compare_basic", [&] { return Basic()->leftNo == 3 && Basic()->rightNo == 3; }));
  EXPECT_TRUE(Shows("left", {0, 1, 2}));
  EXPECT_TRUE(Shows("right", {0, 7, 8}));
  EXPECT_EQ(Answer(), "=");
  for (int s = 1; s <= 150; ++s) {
    Load("compare_basic", static_cast<uint64_t>(s));
    const int l = Basic()->leftNo, r = Basic()->rightNo;
    SCOPED_TRACE(std::to_string(l) + " and " + std::to_string(r));
    SceneObject* ln = Find("leftGroup/leftNumber");
    if (l <= 9 && r <= 9) {
      EXPECT_EQ(ActiveCounters("left"), l);
      EXPECT_EQ(ActiveCounters("right"), r);
      EXPECT_GT(ln->localPosition.y, 1.5f) << "above its counters";
    } else {
      EXPECT_EQ(ActiveCounters("left") + ActiveCounters("right"), 0);
      EXPECT_NEAR(ln->localPosition.x, 0, 1e-4f);
      EXPECT_NEAR(ln->localPosition.y, 0, 1e-4f);
      RunFor(0.6);
      EXPECT_NEAR(ln->localScale.x, 0.3f, 1e-3f);
    }
  }
}

// Let go away from the slot: no answer, so home again quietly, however far it was
// moved (a mere touch chooses it: TapToPlaceTest.cpp).
TEST_F(Comparing, SymbolsLetGoAwayFromTheSlotGoHome) {
  Open("compare_basic", 20);
  SceneObject* eq = Symbol("=");
  RunFor(0.6);
  const Vec3 home = eq->position();
  for (Vec3 by : {Vec3{0.5f, 0.2f, 0}, Vec3{1.2f, 0, 0}, Vec3{0, 1.0f, 0}}) {
    SCOPED_TRACE(::testing::PrintToString(by.x) + "," + ::testing::PrintToString(by.y));
    RunFor(2.5);  // any encouragement before is over
    ClearAudio();
    PressScreen(ToScreen(home + Vec3{0.3f, 0.3f, 0}));  // off its middle
    EXPECT_EQ(eq->GetComponent<SpriteRenderer>()->sortingOrder, 2) << "drawn on top while held";
    MoveScreen(ToScreen(home + Vec3{0.3f, 0.3f, 0} + by));
    EXPECT_NEAR(eq->position().x, home.x + by.x, 0.02f) << "held where the finger took it";
    ReleaseScreen(ToScreen(home + Vec3{0.3f, 0.3f, 0} + by));
    EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{});
    RunFor(0.6);
    EXPECT_NEAR(Vec3::Distance(eq->position(), home), 0, 0.01f);
    EXPECT_EQ(eq->GetComponent<SpriteRenderer>()->sortingOrder, 0);
  }
}

// Caught again while it springs home, the symbol follows the finger at once.
TEST_F(Comparing, ASymbolCaughtOnItsWayHomeFollowsTheFinger) {
  Open("compare_basic", 20);
  SceneObject* eq = Symbol("=");
  RunFor(0.6);
  const Vec3 home = eq->position();
  PressScreen(ToScreen(home));
  MoveScreen(ToScreen(home + Vec3{0, 2.5f, 0}));
  ReleaseScreen(ToScreen(home + Vec3{0, 2.5f, 0}));
  Step(6);  // on its way home
  const Vec3 caught = eq->position();
  ASSERT_GT(Vec3::Distance(caught, home), 0.3f);
  PressScreen(ToScreen(caught));
  for (int i = 1; i <= 10; ++i) {
    const Vec3 to = caught + Vec3{0.1f * static_cast<float>(i), 0, 0};
    MoveScreen(ToScreen(to));
    EXPECT_NEAR(eq->position().x, to.x, 0.02f) << "frame " << i;
    EXPECT_NEAR(eq->position().y, to.y, 0.02f) << "frame " << i;
  }
  ReleaseScreen(ToScreen(caught + Vec3{1, 0, 0}));
  RunFor(0.8);
  EXPECT_NEAR(Vec3::Distance(eq->position(), home), 0, 0.01f);
}

// Near the slot is closer than 1.75: a wrong symbol there goes home with
// encouragement, the right one released just inside snaps, just outside does not.
TEST_F(Comparing, TheSlotJudgesWhatIsLetGoNearIt) {
  Open("compare_basic", 20);
  ASSERT_TRUE(LoadUntil("compare_basic", [&] { return Answer() == "<"; }));
  RunFor(0.6);
  SceneObject* slot = Find("slot");
  SceneObject* wrong = Symbol(">");
  SceneObject* right = Symbol("<");
  const Vec3 home = right->position();
  ASSERT_TRUE(RunUntil([&] { return !narrator()->speaking(); }, 10)) << "the instruction never ended";
  ClearAudio();
  DragTo(wrong, slot->position() + Vec3{0.4f, 0, 0});
  EXPECT_EQ(Kinds(), "wrong") << "the soft sound at once";
  RunFor(0.6);
  EXPECT_EQ(Kinds(), "wrong encourage");
  EXPECT_FALSE(wrong->GetComponent<MaxMin_Draggable>()->snapped);
  EXPECT_LT(wrong->position().y, -2.5f) << "back home";

  // Lifted to z -0.5: 1.7 across is 1.77 away, outside.
  RunFor(2.5);
  DragTo(right, slot->position() + Vec3{1.7f, 0, 0});
  RunFor(0.6);
  EXPECT_FALSE(right->GetComponent<MaxMin_Draggable>()->snapped);
  EXPECT_NEAR(Vec3::Distance(right->position(), home), 0, 0.01f);
  ClearAudio();
  DragTo(right, slot->position() + Vec3{0, 1.6f, 0});
  EXPECT_TRUE(right->GetComponent<MaxMin_Draggable>()->snapped);
  RunFor(0.3);
  EXPECT_NEAR(right->position().x, slot->position().x, 0.01f);
  EXPECT_NEAR(right->position().y, slot->position().y, 0.01f);
  // Snapped, it takes no more presses.
  Drag(right->position(), home);
  EXPECT_NEAR(right->position().y, slot->position().y, 0.01f);
}

// A right drop: the left number, the symbol and the right number, each said in
// full before the next while it is emphasised, praise over the end, then the next
// question. Touching a number says it, until the reading begins. Two different
// numbers, so a statement read the wrong way round shows.
TEST_F(Comparing, TheStatementIsReadPartByPart) {
  Open("compare_basic", 20);
  ASSERT_TRUE(LoadUntil("compare_basic", [&] {
    return Basic()->leftNo <= 9 && Basic()->rightNo <= 9 && Basic()->leftNo != Basic()->rightNo;
  }));
  const int l = Basic()->leftNo, r = Basic()->rightNo;
  const std::string symbolClip = Answer() == "<"   ? "less_than"
                                 : Answer() == ">" ? "greater_than"
                                                   : "equal_to";
  SceneObject* ln = Find("leftGroup/leftNumber");
  SceneObject* rn = Find("rightGroup/rightNumber");
  RunFor(0.6);
  ClearAudio();
  ASSERT_TRUE(TapObject("leftGroup/leftNumber"));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"number_" + std::to_string(l)});
  SceneObject* symbol = Symbol(Answer());
  const float restScale = symbol->localScale.x;
  const float numberScale = ln->localScale.x;
  ClearAudio();
  DropRight();
  const double dropped = Time::unscaledTime();
  float biggestSymbol = 0;
  // Coloured at its turn, and still dark enough to read on the pale sky (4.5:1
  // against a sky of luminance 0.7 wants at most 0.12).
  bool leftColouredAtItsTurn = false;
  auto luminance = [](const Color& c) {
    return 0.2126f * std::pow(c.r, 2.2f) + 0.7152f * std::pow(c.g, 2.2f) + 0.0722f * std::pow(c.b, 2.2f);
  };
  Tap(rn->position());  // no longer speaks
  ASSERT_TRUE(RunUntil(
      [&] {
        biggestSymbol = std::max(biggestSymbol, symbol->localScale.x);
        auto* t = ln->GetComponent<TextMesh>();
        const bool coloured = t->color.r != kit::kInk.r || t->color.g != kit::kInk.g;
        if (coloured) {
          EXPECT_LT(luminance(t->color), 0.12f);
        }
        leftColouredAtItsTurn = leftColouredAtItsTurn || coloured;
        return StartedSince(0).size() >= 4;
      },
      10));
  std::vector<AudioLogEntry> heard = StartedSince(0);
  EXPECT_EQ(heard[0].clip, "number_" + std::to_string(l));
  EXPECT_EQ(heard[1].clip, symbolClip);
  EXPECT_EQ(heard[2].clip, "number_" + std::to_string(r));
  EXPECT_EQ(heard[3].clip.rfind("appreciate_", 0), 0u);
  EXPECT_NEAR(heard[0].time - dropped, 0.2, 0.04);
  EXPECT_NEAR(heard[1].time - heard[0].time, Length(heard[0].clip), 0.04);
  EXPECT_NEAR(heard[2].time - heard[1].time, Length(heard[1].clip), 0.04);
  EXPECT_NEAR(heard[3].time - heard[2].time, Length(heard[2].clip), 0.04);
  EXPECT_TRUE(leftColouredAtItsTurn);
  EXPECT_GT(biggestSymbol, restScale * 1.5f) << "the symbol pulses";
  EXPECT_FALSE(FindObject("slot")) << "the slot goes with the reading";
  EXPECT_NEAR(ln->position().x, Find("leftBoard")->position().x, 0.02f);
  EXPECT_NEAR(ln->localScale.x, numberScale * 2, 0.05f) << "grown while read";
  for (int i = 0; i < 9; ++i) {
    if (SceneObject* c = FindObject("leftGroup/leftObject" + std::to_string(i))) {
      EXPECT_LT(c->localScale.x, 0.05f) << c->name << " did not shrink away";
    }
  }
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 8));
  EXPECT_EQ(SceneManager::activeSceneName(), "compare_basic");
}

// Numbers alone: each part pulsed as it is said, half a second, praise, and the
// next question 1.5 s after the praise began.
TEST_F(Comparing, NumbersAloneAreReadWithPulses) {
  Open("compare_scene", 100);
  ASSERT_TRUE(LoadUntil("compare_scene", [&] { return Plain()->leftNo != Plain()->rightNo; }));
  const std::string symbolClip = Plain()->leftNo < Plain()->rightNo ? "less_than" : "greater_than";
  SceneObject* ln = Find("leftNumber");
  const float rest = ln->localScale.x;
  RunFor(0.6);
  ClearAudio();
  DropRight();
  float biggest = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        biggest = std::max(biggest, ln->localScale.x);
        return StartedSince(0).size() >= 4;
      },
      10));
  std::vector<AudioLogEntry> heard = StartedSince(0);
  EXPECT_EQ(heard[0].clip, "number_" + std::to_string(Plain()->leftNo));
  EXPECT_EQ(heard[1].clip, symbolClip);
  EXPECT_EQ(heard[2].clip, "number_" + std::to_string(Plain()->rightNo));
  EXPECT_EQ(heard[3].clip.rfind("appreciate_", 0), 0u);
  EXPECT_NEAR(heard[3].time - heard[2].time, Length(heard[2].clip) + 0.5, 0.05);
  EXPECT_GT(biggest, rest * 1.1f);
  EXPECT_LT(biggest, rest * 1.3f);
  const double praised = heard[3].time;
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 4));
  EXPECT_NEAR(Time::unscaledTime() - praised, 1.5, 0.05);
}

// The signs' meaning at the first comparing set of a run: "<", then ">", then "="
// pulse in turn as their sentences are said, then what to do.
class ExplainingTheSigns : public CountingComparingFixture {
 protected:
  static constexpr const char* kSigns[3] = {"lesserThan", "greaterThan", "equalTo"};
  static constexpr float kRest = 1;  // the scale the signs are built at
  static bool Heard(const std::vector<std::string>& words, const std::string& clip) {
    return std::find(words.begin(), words.end(), clip) != words.end();
  }
  bool Explaining() {
    const std::vector<std::string> w = WordsSaid();
    return !w.empty() && w.back().rfind("compare_explain_", 0) == 0 && narrator()->speaking();
  }
  bool SignsAtRest() {
    for (const char* s : kSigns) {
      if (std::abs(Find(s)->localScale.x - kRest) > 0.01f) return false;
    }
    return true;
  }
};

struct SignsScene {
  const char* scene;
  int range;
};

class ExplainingTheSignsIn : public ExplainingTheSigns, public ::testing::WithParamInterface<SignsScene> {};

TEST_P(ExplainingTheSignsIn, OnceAtTheFirstSetEachSignInTurnThenWhatToDo) {
  const SignsScene c = GetParam();
  Open(c.scene, c.range);
  std::map<std::string, double> swelled;  // when each sign first grew past its rest
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const char* s : kSigns) {
          if (Find(s)->localScale.x > kRest * 1.15f && !swelled.count(s)) swelled[s] = Time::unscaledTime();
        }
        return Heard(WordsSaid(), "compare_question") && !narrator()->sounding();
      },
      15));
  EXPECT_EQ(WordsSaid(),
            (std::vector<std::string>{"compare_explain_open", "compare_explain_same", "compare_question"}));
  const std::vector<AudioLogEntry> said = StartedSince(0);
  ASSERT_EQ(said.size(), 3u);
  ASSERT_EQ(swelled.size(), 3u);
  EXPECT_LT(swelled["lesserThan"] - said[0].time, 0.4) << "'<' with the open side's sentence";
  EXPECT_GT(swelled["greaterThan"], swelled["lesserThan"] + 0.5) << "then '>'";
  EXPECT_LT(swelled["greaterThan"], said[1].time);
  EXPECT_GE(swelled["equalTo"], said[1].time) << "'=' with its own sentence";
  EXPECT_LT(swelled["equalTo"] - said[1].time, 0.4);
  EXPECT_LT(said[2].time + said[2].length - said[0].time, 8.0) << "short, what to do included";
  EXPECT_TRUE(SignsAtRest());
  EXPECT_EQ(Overlaps(), "");

  // The next set of the run: what to do only.
  ClearAudio();
  Load(c.scene, 7);
  ASSERT_TRUE(RunUntil([&] { return Heard(WordsSaid(), "compare_question") && !narrator()->sounding(); }, 8));
  EXPECT_EQ(WordsSaid(), std::vector<std::string>{"compare_question"});
}

INSTANTIATE_TEST_SUITE_P(Scenes, ExplainingTheSignsIn,
                         ::testing::Values(SignsScene{"compare_basic", 20}, SignsScene{"compare_scene", 100}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Any touch on the scene ends it there, and what to do with it: the child is at it.
// Not heard to its end, it is told again at the next set.
TEST_F(ExplainingTheSigns, ATouchEndsItAndTheNextSetTellsItAgain) {
  struct Touch {
    const char* what;
    std::function<void()> touch;
    bool saysNumber;
  };
  const std::vector<Touch> touches = {
      {"the ground",
       [&] {
         Tap({0, 3.0f, 0});
       },
       false},
      {"a number", [&] { TapObject("leftGroup/leftNumber"); }, true},
      {"a sign picked up and let go",
       [&] {
         Drag(Find("equalTo")->position(), {-1.0f, -1.6f, 0}, 4);
       },
       false},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.what);
    StaticArrays::signsExplained = false;
    Open("compare_basic", 20);
    ASSERT_TRUE(RunUntil([&] { return Explaining(); }, 3));
    RunFor(1.0);
    ASSERT_TRUE(Explaining());
    const size_t from = AudioLog::entries().size();
    t.touch();
    EXPECT_FALSE(Explaining());
    float biggest = 0;  // no sign pulses any more
    RunUntil(
        [&] {
          for (const char* s : kSigns) biggest = std::max(biggest, Find(s)->localScale.x);
          return false;
        },
        4);
    EXPECT_LT(biggest, kRest * 1.05f);
    std::vector<std::string> after;
    for (const AudioLogEntry& e : StartedSince(from)) after.push_back(e.clip);
    const int left = Find("Main Camera")->GetComponent<MaxMinController_Basic>()->leftNo;
    const std::vector<std::string> number{"number_" + std::to_string(left)};
    EXPECT_EQ(after, t.saysNumber ? number : std::vector<std::string>{});
    EXPECT_TRUE(SignsAtRest());
    EXPECT_EQ(Overlaps(), "");

    Load("compare_basic", 9);
    ASSERT_TRUE(RunUntil([&] { return Explaining(); }, 3)) << "told again at the next set";
  }
}

}  // namespace
}  // namespace tt::test
