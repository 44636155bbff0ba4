// What a child runs into while a question is still being put: taps on bubbles that
// have no number yet, answers given while the question is spoken, the first
// question of a set after the menu's transition sound, and bubbles that keep out of
// the way of what must be seen and touched.
#include <algorithm>
#include <cmath>

#include "activities/arithmetic/AdditionController_Basic.h"
#include "arithmetic/ArithmeticFixture.h"
#include "platform/Tween.h"

namespace tt::test {
namespace {

class ArithmeticFlow : public ArithmeticFixture {
 protected:
  static bool IsPraise(const std::string& clip) { return clip.rfind("appreciate_", 0) == 0; }
  // After a right answer: the answer, then one praise, and nothing else.
  void ExpectAnswerThenPraise(size_t from, int answer) {
    // Up to the next question, 2.7 s or 3 s after the answer.
    RunFor(2.6);
    std::vector<std::string> after;
    for (const AudioLogEntry& e : StartedSince(from)) after.push_back(e.clip);
    ASSERT_EQ(after.size(), 2u) << ::testing::PrintToString(after);
    EXPECT_EQ(after[0], "number_" + std::to_string(answer));
    EXPECT_TRUE(IsPraise(after[1])) << after[1];
  }
};

TEST_F(ArithmeticFlow, SubtractionBubblesTakeNoTapUntilTheyShowTheirNumber) {
  Open("subtraction_basic", "-");
  const int points = StaticArrays::basicSubtractionPoints;
  ClearAudio();
  for (SceneObject* o : Options()) {
    ASSERT_EQ(Label(o), "?");
    Tap(o->position());
  }
  EXPECT_EQ(Options().size(), 4u);
  EXPECT_EQ(StaticArrays::basicSubtractionPoints, points);
  for (const std::string& c : ClipsPlayed()) EXPECT_EQ(c.rfind("encourage_", 0), std::string::npos) << c;
  // Numbered, every bubble answers, the right one among them.
  ASSERT_TRUE(RunUntil([&] { return RightOption() != nullptr; }, 10));
  for (SceneObject* o : Options()) EXPECT_TRUE(o->GetComponent<PolygonCollider2D>()->enabled());
  ASSERT_TRUE(AnswerRight());
  EXPECT_EQ(StaticArrays::basicSubtractionPoints, points + 3);
}

TEST_F(ArithmeticFlow, AdditionAnsweredWhileTheFirstNumberIsSpokenEndsTheIntroduction) {
  Open("addition_basic", "+");
  Question q = Asked();
  ASSERT_TRUE(RunUntil([&] { return ClipsPlayed().size() >= 1; }, 2)) << "the first number never came";
  const size_t from = AudioLog::entries().size();
  SceneObject* right = RightOption();
  ASSERT_NE(right, nullptr);
  Tap(right->position());
  ASSERT_TRUE(FindObject("AdditionController")->GetComponent<AdditionController_Basic>()->answered);
  // Everything of the sum is on screen at once, though nothing more of it is said.
  EXPECT_TRUE(Find("plus_sign")->activeSelf());
  int shown = 0;
  for (const char* group : {"left", "right"}) {
    SceneObject* g = Find(group);
    for (size_t i = 0; i < g->childCount(); ++i) shown += g->child(i)->activeSelf() ? 1 : 0;
  }
  EXPECT_EQ(shown, q.first + q.second);
  ExpectAnswerThenPraise(from, q.first + q.second);
}

TEST_F(ArithmeticFlow, FloatingAnsweredWhileTheQuestionIsReadHearsOnlyAnswerAndPraise) {
  Open("addition_scene", "+");
  Question q = Asked();
  ASSERT_TRUE(RunUntil([&] { return !ClipsPlayed().empty(); }, 2));
  const size_t from = AudioLog::entries().size();
  SceneObject* right = RightOption();
  ASSERT_NE(right, nullptr);
  Tap(right->position());
  ExpectAnswerThenPraise(from, q.first + q.second);
}

// The menu's card plays the transition clip and opens the scene at once: the
// question waits for it and is always heard, in full, after it.
TEST_F(ArithmeticFlow, FirstQuestionOfASetFollowsTheMenusTransitionSound) {
  Preferences::SetInt("privacy", 1);
  Preferences::SetInt(StaticArrays::RANGE, 100);
  StartGame();
  ClearAudio();
  Tap(Find("Canvas/AdditionCard")->position());
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "addition_scene"; }, 2));
  Step();
  Question q = Asked();
  ASSERT_TRUE(q.ok) << Board();
  ASSERT_TRUE(RunUntil([&] { return ClipsPlayed().size() >= 4; }, 5))
      << ::testing::PrintToString(ClipsPlayed());
  const auto& log = AudioLog::entries();
  ASSERT_EQ(log[0].clip.rfind("dialog_", 0), 0u) << log[0].clip;
  EXPECT_EQ(log[1].clip, "number_" + std::to_string(q.first));
  EXPECT_GE(log[1].time, log[0].time + Assets::GetClip(log[0].clip)->length - 0.02);
  EXPECT_EQ(log[2].clip, "plus");
  EXPECT_EQ(log[3].clip, "number_" + std::to_string(q.second));
}

struct LayoutCase {
  const char* scene;
  const char* op;
  int w, h;
};

class BubbleLayout : public ArithmeticFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Over some seconds of drift, darting and sinking: every bubble whole on the screen,
// clear of the board, the counters and the buttons, and of every other bubble; each
// label drawn just above its own bubble.
TEST_P(BubbleLayout, BubblesKeepToTheFreeSpace) {
  const LayoutCase c = GetParam();
  backend.SetScreenSize(c.w, c.h);
  Open(c.scene, c.op);
  Camera* cam = Camera::main();
  const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
  const float r = 0.75f;
  auto overlaps = [&](Vec3 p, SceneObject* o, float hw, float hh) {
    Vec3 q = o->position();
    return std::abs(p.x - q.x) < hw + r && std::abs(p.y - q.y) < hh + r;
  };
  int darted = 0;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    if (frame % 90 == 45 && darted < 2) {
      if (SceneObject* w = WrongOption()) {
        w->GetComponent<FloatingObj>()->MoveFast();
        ++darted;
      }
    }
    Step();
    std::vector<SceneObject*> bubbles = Options();
    // A bubble rising in or sinking away goes where the activity sends it.
    std::erase_if(bubbles, [](SceneObject* b) { return Tween::Count(b) > 0; });
    for (SceneObject* b : bubbles) {
      Vec3 p = b->position();
      ASSERT_LE(std::abs(p.x) + r, halfW + 0.01f) << b->name << " cut by the side at frame " << frame;
      ASSERT_LE(std::abs(p.y) + r, halfH + 0.01f)
          << b->name << " cut by the bottom or top at frame " << frame;
      ASSERT_LE(std::abs(p.x) + r, 6.6f + 0.01f) << b->name << " outside the 4:3 area";
      ASSERT_FALSE(overlaps(p, Find("question_board"), 3.0f, 0.8f)) << b->name << " under the board";
      ASSERT_FALSE(overlaps(p, Find("Canvas/HomeButton"), 0.65f, 0.65f))
          << b->name << " under the home button";
      for (const char* group : {"left", "right", "objects"}) {
        SceneObject* g = Find(group);
        for (size_t i = 0; g && i < g->childCount(); ++i) {
          if (g->child(i)->activeSelf()) {
            ASSERT_FALSE(overlaps(p, g->child(i), 0.45f, 0.45f)) << b->name << " over " << g->child(i)->name;
          }
        }
      }
      for (SceneObject* other : bubbles) {
        if (other != b) {
          ASSERT_GE(Vec3::Distance(p, other->position()), 2 * r - 0.05f) << b->name << " on " << other->name;
        }
      }
      auto* sprite = b->GetComponent<SpriteRenderer>();
      EXPECT_EQ(b->GetComponentInChildren<TextMesh>()->sortingOrder, sprite->sortingOrder + 1);
    }
  }
  EXPECT_EQ(darted, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, BubbleLayout,
                         ::testing::Values(LayoutCase{"addition_basic", "+", 1920, 1080},
                                           LayoutCase{"addition_basic", "+", 1024, 768},
                                           LayoutCase{"subtraction_basic", "-", 2340, 1080},
                                           LayoutCase{"subtraction_basic", "-", 1024, 768},
                                           LayoutCase{"addition_scene", "+", 1920, 1080},
                                           LayoutCase{"subtraction_scene", "-", 1024, 768}));

}  // namespace
}  // namespace tt::test
