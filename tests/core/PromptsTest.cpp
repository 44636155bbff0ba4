// The question said again, for a child who cannot read: the speaker button says it
// in full, and a child left alone hears it after 8 s of quiet, once more with its
// hint after 20 s more, then nothing until a touch. Every activity scene, through
// the real scene; what is expected is read off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "activities/numbersense/SortingController.h"
#include "core/Activity.h"
#include "core/ActivityKit.h"
#include "core/Prompter.h"
#include "narration/Data.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kSecond = Prompter::kFirstPrompt + Prompter::kSecondPrompt;

class PromptFixture : public GameFixture {
 protected:
  // Opens the scene as its card would, and waits for its question.
  void OpenIt() {
    const ActivityScene* s = ActivitySceneNamed(scene_);
    ASSERT_NE(s, nullptr) << scene_;
    StaticArrays::operation = s->operation;
    StaticArrays::upperRange = s->range ? s->range : 20;
    OpenSet(scene_, 1234);
    ASSERT_TRUE(RunUntil([] { return activity::CurrentQuestion() != nullptr; }, 15)) << "no question asked";
    serial_ = activity::CurrentQuestion()->serial;
    quiet_ = 0;
  }

  // One frame; the quiet the prompter counts grows while the narrator is silent and
  // nothing is held.
  void StepQuietly() {
    Step();
    if (!activity::NarratorSpeaking() && !Input::PointerHeld()) quiet_ += kFrame;
  }
  // Until `until` seconds of quiet, or pred.
  bool RunQuiet(double until, const std::function<bool()>& pred = {}) {
    const double end = Engine::Get().unscaledNow + until * 3 + 30;
    while (quiet_ < until) {
      if (pred && pred()) return true;
      if (Engine::Get().unscaledNow > end) return false;
      StepQuietly();
    }
    return !pred;
  }
  bool RunToSilence() {
    return RunUntil([] { return !activity::NarratorSpeaking(); }, 20);
  }

  // A touch where nothing is, left of the 4:3 area.
  Vec3 Nowhere() const { return {-8.3f, -4.6f, 0}; }

  static std::vector<std::string> Names(const std::vector<AudioLogEntry>& entries) {
    std::vector<std::string> out;
    for (const AudioLogEntry& e : entries) out.push_back(e.clip);
    return out;
  }
  static std::string Num(int n) { return "number_" + std::to_string(n); }
  static int Shown(SceneObject* o) {
    auto* t = o ? o->GetComponentInChildren<TextMesh>(true) : nullptr;
    return t ? std::stoi(t->text) : -1;
  }

  // The question in full, read off the screen.
  std::vector<std::string> Question() {
    const std::string& s = scene_;
    if (s == "counting_scene") return {"count_question"};
    if (s == "pattern_scene") return {"pattern_question"};
    if (s == "compare_basic" || s == "compare_scene")
      return {Num(Shown(Find("leftNumber"))), Num(Shown(Find("rightNumber"))), "compare_question"};
    if (s == "sorting_scene") {
      std::vector<SceneObject*> tiles;
      for (int i = 0; i < 4; ++i) tiles.push_back(Find("Options/Tile" + std::to_string(i)));
      std::sort(tiles.begin(), tiles.end(),
                [](SceneObject* a, SceneObject* b) { return a->position().x < b->position().x; });
      std::vector<std::string> out;
      for (SceneObject* t : tiles) out.push_back(Num(Shown(t)));
      const bool up = Find("Main Camera")->GetComponent<SortingController>()->ascending;
      out.push_back(up ? "ascending_question" : "descending_question");
      return out;
    }
    if (s == "multiplication_quiz_scene") {
      auto text = [&](const char* name) { return Find(name)->GetComponent<TextMesh>()->text; };
      std::vector<std::string> out{"number_" + text("number"), "times"};
      if (text("multiplier") == "?") {
        out.insert(out.end(), {"equal_to", "number_" + text("result")});
      } else {
        out.insert(out.end(), {"number_" + text("multiplier"), "equal_to"});
      }
      if (const AudioClip* c = Data::Main().Clip("quizQuestion")) out.push_back(c->name);
      return out;
    }
    if (s == "multiplication_learn_scene") {
      if (const AudioClip* c = Data::Main().Clip("learnQuestion")) return {c->name};
      return {};
    }
    // The four sums: "a + b =  ?" on the board.
    int a = 0, b = 0;
    char op[4] = {};
    const std::string board = Find("question_board")->GetComponent<TextMesh>()->text;
    EXPECT_EQ(std::sscanf(board.c_str(), "%d %3s %d", &a, op, &b), 3) << board;
    return {Num(a), std::string(op) == "+" ? "plus" : "minus", Num(b), "add_subtract_question"};
  }

  // What the hint shows.
  std::vector<SceneObject*> Hinted() {
    const std::string& s = scene_;
    std::vector<SceneObject*> out;
    auto add = [&](const std::string& name, int n) {
      for (int i = 0; i < n; ++i) {
        if (SceneObject* o = FindObject(name + std::to_string(i))) out.push_back(o);
      }
    };
    if (s == "counting_scene") {
      add("object", 18);
      add("basket", 10);
      add("loose", 9);
    } else if (s == "compare_basic" || s == "compare_scene") {
      out.push_back(Find("slot"));
    } else if (s == "sorting_scene") {
      for (int i = 0; i < 4 && out.empty(); ++i) {
        if (Find("Options/Tile" + std::to_string(i))->GetComponent<BoxCollider>()->enabled())
          out.push_back(Find("Tile" + std::to_string(i) + "_slot"));
      }
    } else if (s == "pattern_scene") {
      for (int i = 0; i < 6; ++i) {
        SceneObject* o = Find("pattern" + std::to_string(i));
        if (o->GetComponent<SpriteRenderer>()->sprite->name == "question_mark") out.push_back(o);
      }
    } else if (s == "multiplication_quiz_scene") {
      const bool multiplierAsked = Find("multiplier")->GetComponent<TextMesh>()->text == "?";
      out.push_back(Find(multiplierAsked ? "multiplier" : "result"));
    } else if (s == "multiplication_learn_scene") {
      for (int m = 1; m <= 10; ++m) out.push_back(Find("Canvas/Row" + std::to_string(m) + "/Text"));
    } else {
      out.push_back(Find("question_board"));
    }
    return out;
  }
  static Color ColourOf(SceneObject* o) {
    if (auto* r = o->GetComponent<SpriteRenderer>()) return r->color;
    if (auto* t = o->GetComponent<UIText>()) return t->color;
    return {};
  }
  void NoteRest() {
    rest_.clear();
    for (SceneObject* o : Hinted()) rest_.push_back({Ref<SceneObject>(o), o->localScale, ColourOf(o)});
    ASSERT_FALSE(rest_.empty());
  }
  // Something the hint shows is off its rest.
  bool Hinting() {
    for (const Rest& r : rest_) {
      SceneObject* o = r.object.get();
      if (!o) continue;
      const Color c = ColourOf(o);
      if (std::abs(o->localScale.x - r.scale.x) > 0.02f || std::abs(c.g - r.colour.g) > 0.02f ||
          std::abs(c.b - r.colour.b) > 0.02f)
        return true;
    }
    return false;
  }

  std::string scene_;
  int serial_ = 0;
  double quiet_ = 0;
  struct Rest {
    Ref<SceneObject> object;
    Vec3 scale;
    Color colour;
  };
  std::vector<Rest> rest_;
};

class Prompts : public PromptFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PromptFixture::SetUp();
    scene_ = GetParam();
  }
};

// Pressing the speaker says the question in full; pressed again while it is said,
// it does not begin again.
TEST_P(Prompts, TheSpeakerSaysTheQuestionInFull) {
  OpenIt();
  RunQuiet(1.5);
  ASSERT_TRUE(RunToSilence());
  const size_t from = AudioLog::entries().size();
  ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
  ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
  ASSERT_TRUE(RunToSilence());
  EXPECT_EQ(Names(StartedSince(from)), Question());
  EXPECT_EQ(Overlaps(), "");
}

// Left alone: the question after 8 s of quiet, again after 20 s more with the
// hint (and only then), then nothing for a minute; a touch then starts it over.
TEST_P(Prompts, LeftAloneTheQuestionComesTwiceThenRestsUntilATouch) {
  OpenIt();
  const std::vector<std::string> line = Question();
  // What the scene says at its question's start is said in its first moment of quiet.
  RunQuiet(1.5);
  NoteRest();
  const size_t from = AudioLog::entries().size();
  std::vector<double> saidAt;
  double hintAt = -1;
  RunQuiet(kSecond + 60, [&] {
    while (saidAt.size() < StartedSince(from).size()) saidAt.push_back(quiet_);
    if (hintAt < 0 && Hinting()) hintAt = quiet_;
    return false;
  });
  std::vector<std::string> twice = line;
  twice.insert(twice.end(), line.begin(), line.end());
  ASSERT_EQ(Names(StartedSince(from)), twice);
  for (size_t i = 0; i < saidAt.size(); ++i)
    EXPECT_NEAR(saidAt[i], i < line.size() ? Prompter::kFirstPrompt : kSecond, 0.1) << i;
  EXPECT_NEAR(hintAt, kSecond, 0.1) << "the hint comes with the second saying";
  EXPECT_FALSE(Hinting()) << "the hint is over and everything back where it was";

  const size_t again = AudioLog::entries().size();
  Tap(Nowhere());
  quiet_ = 0;
  if (!line.empty()) {
    ASSERT_TRUE(RunQuiet(Prompter::kFirstPrompt + 1, [&] { return !StartedSince(again).empty(); }));
    EXPECT_NEAR(quiet_, Prompter::kFirstPrompt, 0.1);
    ASSERT_TRUE(RunToSilence());
    EXPECT_EQ(Names(StartedSince(again)), line);
  }
  EXPECT_EQ(Overlaps(), "");
}

// A touch starts the quiet again, and nothing is said while a finger is held down
// (a drag, however long).
TEST_P(Prompts, ATouchOrAFingerHeldDownStartsTheQuietAgain) {
  OpenIt();
  RunQuiet(1.5);
  ASSERT_TRUE(RunToSilence());
  const std::vector<std::string> line = Question();
  NoteRest();
  const size_t from = AudioLog::entries().size();
  for (int k = 0; k < 2; ++k) {
    quiet_ = 0;
    RunQuiet(Prompter::kFirstPrompt - 2);
    Tap(Nowhere());
  }
  UseTouch(true);
  const Vec2 at = ToScreen(Nowhere());
  PressScreen(at);
  bool hinted = false;
  auto hold = [&](double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      Step();
      hinted = hinted || Hinting();
    }
  };
  hold(kSecond + 2);  // still
  for (int s = 0; s < 20; ++s) MoveScreen({at.x + static_cast<float>(s) * 10, at.y});
  hold(Prompter::kFirstPrompt + 2);
  ReleaseScreen(at);
  UseTouch(false);
  EXPECT_TRUE(StartedSince(from).empty()) << ::testing::PrintToString(Names(StartedSince(from)));
  EXPECT_FALSE(hinted);
  // Counted from the release.
  quiet_ = 0;
  double saidAt = -1, hintAt = -1;
  RunQuiet(kSecond + 1, [&] {
    if (saidAt < 0 && !StartedSince(from).empty()) saidAt = quiet_;
    if (hintAt < 0 && Hinting()) hintAt = quiet_;
    return false;
  });
  if (!line.empty()) {
    EXPECT_NEAR(saidAt, Prompter::kFirstPrompt, 0.1);
  }
  EXPECT_NEAR(hintAt, kSecond, 0.1);
  EXPECT_EQ(Overlaps(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, Prompts,
                         ::testing::Values("counting_scene", "compare_basic", "compare_scene",
                                           "addition_basic", "subtraction_basic", "addition_scene",
                                           "subtraction_scene", "sorting_scene", "pattern_scene",
                                           "multiplication_quiz_scene", "multiplication_learn_scene"));

using Answered = Prompts;

// Once answered the question is no longer asked: nothing of it is said again
// before the next question is set up.
TEST_P(Answered, NothingOfTheQuestionComesAfterItsAnswer) {
  OpenIt();
  RunQuiet(Prompter::kFirstPrompt - 1);
  const ActivityScene* s = ActivitySceneNamed(scene_);
  for (int tries = 0; tries < 6 && activity::CurrentQuestion(); ++tries) {
    Look l;
    ASSERT_TRUE(RunUntil(
        [&] {
          l = s->look();
          return l.open && l.right;
        },
        10));
    if (l.rightTo) {
      Drag(*l.right, *l.rightTo, 10);
    } else {
      Tap(*l.right);
    }
  }
  const size_t from = AudioLog::entries().size();
  size_t until = from;  // what was said before the frame the next question came in
  bool asked = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        const activity::Question* q = activity::CurrentQuestion();
        if (q && q->serial == serial_) asked = true;
        if ((q && q->serial != serial_) || SceneManager::activeSceneName() != scene_) return true;
        until = AudioLog::entries().size();
        return false;
      },
      20))
      << "no next question";
  EXPECT_FALSE(asked) << "still asked after its answer";
  // Every instruction clip is a "..._question".
  const auto& log = AudioLog::entries();
  for (size_t i = from; i < until; ++i)
    EXPECT_EQ(log[i].clip.find("_question"), std::string::npos) << log[i].clip << " said after the answer";
  EXPECT_EQ(Overlaps(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, Answered,
                         ::testing::Values("counting_scene", "compare_basic", "compare_scene",
                                           "addition_basic", "subtraction_basic", "addition_scene",
                                           "subtraction_scene", "sorting_scene", "pattern_scene",
                                           "multiplication_quiz_scene"));

class PromptKinds : public PromptFixture {
 protected:
  void SetUp() override {
    PromptFixture::SetUp();
    scene_ = "counting_scene";
  }
};

// Asked for, the question ends a number being said; it never cuts the praise.
TEST_F(PromptKinds, TheSpeakerEndsANumberButNeverThePraise) {
  OpenIt();
  RunQuiet(1.5);
  ASSERT_TRUE(RunToSilence());
  ClearAudio();
  ASSERT_TRUE(TapObject("object0"));
  ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
  ASSERT_TRUE(RunToSilence());
  EXPECT_EQ(WordsSaid(), (std::vector<std::string>{"number_1", "count_question"}));
  ClearAudio();
  narrator()->PlayAppreciateSound();
  Step();
  ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
  ASSERT_TRUE(RunToSilence());
  EXPECT_EQ(Kinds(), "appreciate");
}

// The ordering's hint is the place of the first tile not yet on its own.
TEST_F(PromptKinds, TheOrderingHintShowsThePlaceOfTheFirstTileStillToPlace) {
  scene_ = "sorting_scene";
  OpenIt();
  RunQuiet(1.5);
  SceneObject* tile = Find("Options/Tile0");
  Drag(tile->position(), Find("Tile0_slot")->position());
  RunFor(0.5);
  ASSERT_FALSE(tile->GetComponent<BoxCollider>()->enabled()) << "not placed";
  NoteRest();
  ASSERT_EQ(rest_.front().object->name, "Tile1_slot");
  quiet_ = 0;
  double hintAt = -1;
  RunQuiet(kSecond + 1, [&] {
    if (hintAt < 0 && Hinting()) hintAt = quiet_;
    return false;
  });
  EXPECT_NEAR(hintAt, kSecond, 0.1);
}

}  // namespace
}  // namespace tt::test
