// Counting: the rows and baskets a child counts, the four options, the running
// count spoken as objects are touched, wrong and right answers.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/numbersense/BasketCountController.h"
#include "numbersense/CountingComparingFixture.h"

namespace tt::test {
namespace {

class Counting : public CountingComparingFixture {};

float MeanX(const std::vector<SceneObject*>& objs) {
  float sum = 0;
  for (SceneObject* o : objs) sum += o->position().x;
  return objs.empty() ? 0 : sum / static_cast<float>(objs.size());
}

// Rows of the objects shown, by height.
std::map<int, std::vector<SceneObject*>> ByRow(const std::vector<SceneObject*>& objs) {
  std::map<int, std::vector<SceneObject*>> rows;
  for (SceneObject* o : objs) rows[static_cast<int>(std::lround(o->position().y * 10))].push_back(o);
  return rows;
}

// Up to 18: rows of at most six, each centred, the rows centred on the middle
// one, 1.6 apart, nothing overlapping, all inside the 4:3 area.
TEST_F(Counting, RowsAreCentredAndTidyForEveryCountUpTo18) {
  Open("counting_scene", 20);
  for (int count = 1; count <= 18; ++count) {
    SCOPED_TRACE("count " + std::to_string(count));
    ASSERT_TRUE(LoadCount(count));
    EXPECT_FALSE(FindObject("baskets"));
    std::vector<SceneObject*> shown = Shown("object");
    ASSERT_EQ(static_cast<int>(shown.size()), count);
    auto rows = ByRow(shown);
    ASSERT_EQ(static_cast<int>(rows.size()), (count + 5) / 6);
    float top = -100, bottom = 100;
    for (auto& [key, row] : rows) {
      EXPECT_LE(row.size(), 6u);
      EXPECT_NEAR(MeanX(row), 0, 0.01f) << "row at " << key / 10.f;
      top = std::max(top, key / 10.f);
      bottom = std::min(bottom, key / 10.f);
    }
    EXPECT_NEAR((top + bottom) / 2, 0.6f, 0.01f) << "the rows' middle";
    for (SceneObject* a : shown) {
      EXPECT_LE(std::abs(a->position().x) + 0.6f, 6.6f);
      for (SceneObject* b : shown) {
        if (a != b) {
          EXPECT_GE(Vec3::Distance(a->position(), b->position()), 1.59f);
        }
      }
    }
  }
  // 18 is three full rows, none moved.
  EXPECT_NEAR(Find("row1")->position().y, 2.2f, 0.001f);
  EXPECT_NEAR(Find("row3")->position().x, 0, 0.001f);
}

struct BasketCase {
  int count, baskets, loose;
  float row1Y;  // the first basket row's local height
};

// From 19 on: baskets of ten that visibly hold ten, and the loose rest, each row
// centred.
TEST_F(Counting, BasketsOfTenFrom19On) {
  const BasketCase cases[] = {{19, 1, 9, 1},    {50, 5, 0, 1},    {55, 5, 5, 1},    {59, 5, 9, 1},
                              {60, 6, 0, 2.1f}, {61, 6, 1, 2.1f}, {99, 9, 9, 2.1f}, {100, 10, 0, 2.1f}};
  Open("counting_scene", 100);
  for (const BasketCase& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    ASSERT_TRUE(LoadCount(c.count));
    EXPECT_FALSE(FindObject("rows/row1"));
    std::vector<SceneObject*> baskets, loose;
    for (int i = 0; i < 10; ++i) {
      if (SceneObject* b = FindObject("basket" + std::to_string(i))) baskets.push_back(b);
    }
    for (int i = 0; i < 9; ++i) {
      if (SceneObject* o = FindObject("loose" + std::to_string(i))) loose.push_back(o);
    }
    ASSERT_EQ(static_cast<int>(baskets.size()), c.baskets);
    ASSERT_EQ(static_cast<int>(loose.size()), c.loose);
    for (SceneObject* b : baskets) {
      std::vector<SpriteRenderer*> inside;
      b->GetComponentsInChildren(inside);
      EXPECT_EQ(inside.size(), 11u) << b->name << ": the basket and its ten";
      // Each of the ten big enough to see and count: 0.45 units is 35 px at 1024x768.
      for (SpriteRenderer* r : inside) {
        if (r->gameObject() != b) {
          EXPECT_GE(r->gameObject()->localScale.x * BasketCountController::kBasketScale * 1.2f, 0.45f)
              << b->name;
        }
      }
    }
    // No row of baskets reaches into another's or the loose row's height.
    std::vector<float> tops, bottoms;
    for (SceneObject* row : {Find("basketRow1"), Find("basketRow2"), Find("looseRow")}) {
      const bool ofBaskets = row->name != "looseRow";
      const float half = ofBaskets ? 0.8f * BasketCountController::kBasketScale : 0.6f;
      bool shown = false;
      for (SceneObject* o : ofBaskets ? baskets : loose) shown = shown || o->parent() == row;
      if (!shown) continue;
      tops.push_back(row->position().y + half);
      bottoms.push_back(row->position().y - half);
    }
    for (size_t i = 1; i < tops.size(); ++i) EXPECT_LE(tops[i], bottoms[i - 1]) << "row " << i;
    for (auto& [key, row] : ByRow(baskets))
      EXPECT_NEAR(MeanX(row), 0, 0.01f) << "basket row at " << key / 10.f;
    EXPECT_NEAR(MeanX(loose), 0, 0.01f);
    EXPECT_NEAR(Find("basketRow1")->localPosition.y, c.row1Y, 0.001f);
    for (SceneObject* b : baskets)
      EXPECT_LE(std::abs(b->position().x) + BasketCountController::kBasketScale, 6.6f);
  }
}

// Where a press reaches a target: its own rectangle and, on a phone, the finger's
// square round its centre.
Rect Reach(Rect r, Vec2 least) {
  const float w = std::max(r.w, least.x), h = std::max(r.h, least.y);
  return {r.x + r.w / 2 - w / 2, r.y + r.h / 2 - h / 2, w, h};
}

bool Meet(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

float Gap(const Rect& a, const Rect& b) {
  const float dx = std::max({0.f, a.x - (b.x + b.w), b.x - (a.x + a.w)});
  const float dy = std::max({0.f, a.y - (b.y + b.h), b.y - (a.y + a.h)});
  return std::sqrt(dx * dx + dy * dy);
}

bool Inside(const Rect& r, const Rect& view) {
  return r.x >= view.x - 1e-4f && r.y >= view.y - 1e-4f && r.x + r.w <= view.x + view.w + 1e-4f &&
         r.y + r.h <= view.y + view.h + 1e-4f;
}

struct ScreenShape {
  const char* name;
  int width, height;
  float ppi;
};

class CountingOnScreen : public Counting, public ::testing::WithParamInterface<ScreenShape> {};

// Every count the activity asks, 1 to 100: each thing to count and each option on
// the screen, a finger wide (12 mm) and 2 mm clear of every other target, the
// corner buttons too; no picture of what is counted under an option, a corner
// button or the progress bar's stars.
TEST_P(CountingOnScreen, EveryCountIsOnScreenAndEachTargetAFingerApart) {
  backend.SetScreenSize(GetParam().width, GetParam().height);
  backend.SetPixelsPerInch(GetParam().ppi);
  Open("counting_scene", 100);
  const Rect view = Camera::main()->viewRect();
  const float mm = static_cast<float>(Screen::height()) / view.h / GetParam().ppi * 25.4f;
  struct Target {
    std::string name;
    Rect reach, picture;
    bool counted;
  };
  std::vector<Rect> stars;
  for (int k = 0; k < 5; ++k) {
    if (SceneObject* s = FindObject("Progressbar/Bar/Star" + std::to_string(k), true))
      stars.push_back(s->GetComponent<UIImage>()->rect());
  }
  ASSERT_EQ(stars.size(), 5u);
  std::set<int> seen;
  for (int s = 1; s <= 4000 && seen.size() < 100; ++s) {
    StaticArrays::prevObjectcount = 0;
    Load("counting_scene", static_cast<uint64_t>(s));
    const int count = CountController::objectCount;
    if (!seen.insert(count).second) continue;
    SCOPED_TRACE("count " + std::to_string(count));
    Engine::Get().Frame(0.6);  // grown in

    std::vector<Target> targets;
    auto add = [&](const std::string& name, bool counted) {
      SceneObject* o = FindObject(name);
      auto* box = o ? o->GetComponent<BoxCollider2D>() : nullptr;
      if (!box || !box->enabled()) return;
      ASSERT_EQ(Tween::Count(o), 0) << name << " still growing in";
      targets.push_back({name, Reach(box->WorldBounds(), box->minHitSize),
                         o->GetComponent<SpriteRenderer>()->bounds(), counted});
    };
    for (int i = 0; i < 18; ++i) add("object" + std::to_string(i), true);
    for (int i = 0; i < 10; ++i) add("basket" + std::to_string(i), true);
    for (int i = 0; i < 9; ++i) add("loose" + std::to_string(i), true);
    for (int i = 0; i < 4; ++i) add("option" + std::to_string(i), false);
    for (const char* name : {"Canvas/HomeButton", "Canvas/SpeakerButton"}) {
      const UIImage* img = Find(name)->GetComponent<UIImage>();
      targets.push_back({name, Reach(img->rect(), img->minHitSize), img->rect(), false});
    }
    ASSERT_EQ(static_cast<int>(targets.size()), (count <= 18 ? count : count / 10 + count % 10) + 6);

    for (const Target& a : targets) {
      // The corner buttons' own reach may run off into the screen's edge.
      if (a.name.rfind("Canvas/", 0) != 0) {
        EXPECT_TRUE(Inside(a.reach, view)) << a.name << " reaches off the screen";
        EXPECT_TRUE(Inside(a.picture, view)) << a.name << " is drawn off the screen";
      }
      EXPECT_GE(std::min(a.reach.w, a.reach.h) * mm, 12 - 0.05f) << a.name;
      for (const Target& b : targets) {
        if (&a == &b) continue;
        if (&a < &b) {
          EXPECT_FALSE(Meet(a.reach, b.reach)) << a.name << " and " << b.name << " overlap";
          EXPECT_GE(Gap(a.reach, b.reach) * mm, 2 - 0.05f) << a.name << " and " << b.name;
        }
        if (a.counted && !b.counted) {
          EXPECT_FALSE(Meet(a.picture, b.picture)) << a.name << " under " << b.name;
        }
      }
      for (const Rect& star : stars) {
        if (a.counted) {
          EXPECT_FALSE(Meet(a.picture, star)) << a.name << " under the progress bar";
        }
      }
    }
  }
  EXPECT_EQ(seen.size(), 100u) << "not every count came up";
}

INSTANTIATE_TEST_SUITE_P(Screens, CountingOnScreen,
                         ::testing::Values(ScreenShape{"tablet", 1024, 768, 128},
                                           ScreenShape{"phone", 844, 390, 155},
                                           ScreenShape{"desktop", 1920, 1080, 96}),
                         [](const auto& i) { return std::string(i.param.name); });

// Every count of both ranges: four different numbers within the range, the
// answer among them with its neighbours (or, at the ends, the next two).
TEST_F(Counting, FourDifferentOptionsAlwaysHoldTheAnswer) {
  for (int range : {20, 100}) {
    Open("counting_scene", range);
    std::set<int> seen;
    for (int s = 1; s <= 4000 && static_cast<int>(seen.size()) < range; ++s) {
      StaticArrays::prevObjectcount = 0;
      Load("counting_scene", static_cast<uint64_t>(s));
      const int c = CountController::objectCount;
      seen.insert(c);
      std::vector<int> got = OptionNumbers();
      std::set<int> distinct(got.begin(), got.end());
      ASSERT_EQ(distinct.size(), 4u) << "count " << c;
      for (int v : got) ASSERT_TRUE(v >= 1 && v <= range) << "count " << c << " offers " << v;
      ASSERT_TRUE(distinct.count(c)) << "count " << c;
      ASSERT_TRUE(distinct.count(c < range ? c + 1 : range - 2)) << "count " << c;
      ASSERT_TRUE(distinct.count(c == 1 ? 3 : c - 1)) << "count " << c;
      if (c == 1) {
        for (int v : got) EXPECT_TRUE(v <= 3 || (v >= 4 && v <= 8)) << v;
      }
      if (c == range) {
        for (int v : got) EXPECT_TRUE(v >= range - 2 || (v >= 11 && v <= range - 3)) << v;
      }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), range) << "not every count came up";
  }
}

TEST_F(Counting, TwoQuestionsInARowNeverHaveTheSameCount) {
  Open("counting_scene", 20);
  int before = CountController::objectCount;
  for (int k = 0; k < 40; ++k) {
    ASSERT_TRUE(SceneManager::LoadScene("counting_scene"));
    Step(2);
    EXPECT_NE(CountController::objectCount, before);
    before = CountController::objectCount;
  }
}

// A basket counts ten, a loose object one, whatever the order; a counted one
// turns grey and answers no more.
TEST_F(Counting, BasketsAddTenAndCountedObjectsKeepQuiet) {
  Open("counting_scene", 100);
  ASSERT_TRUE(LoadUntil("counting_scene", [] {
    return CountController::objectCount >= 21 && CountController::objectCount % 10 >= 2;
  }));
  RunFor(0.6);
  ClearAudio();
  ASSERT_TRUE(TapObject("basket1"));
  ASSERT_TRUE(TapObject("basket0"));
  ASSERT_TRUE(TapObject("loose0"));
  EXPECT_EQ(ClipsPlayed(), (std::vector<std::string>{"number_10", "number_20", "number_21"}));
  std::vector<SpriteRenderer*> basket;
  Find("basket1")->GetComponentsInChildren(basket);
  for (SpriteRenderer* r : basket) EXPECT_LT(r->color.r, 0.8f) << r->gameObject()->name << " is not grey";
  EXPECT_LT(Find("loose0")->GetComponent<SpriteRenderer>()->color.r, 0.8f);
  EXPECT_EQ(Find("loose1")->GetComponent<SpriteRenderer>()->color.r, 1.0f);

  ClearAudio();
  ASSERT_TRUE(TapObject("basket1"));
  ASSERT_TRUE(TapObject("loose0"));
  EXPECT_TRUE(ClipsPlayed().empty()) << ::testing::PrintToString(ClipsPlayed());
  // Options do not count.
  TapWhenSettled(WrongOption());
  RunFor(0.6);
  ASSERT_TRUE(TapObject("loose1"));
  EXPECT_EQ(ClipsPlayed().back(), "number_22");
}

TEST_F(Counting, AWrongOptionShakesAndStays) {
  Open("counting_scene", 20);
  SceneObject* wrong = WrongOption();
  RunFor(0.6);
  ASSERT_TRUE(RunUntil([&] { return !narrator()->speaking(); }, 10)) << "the instruction never ended";
  const Vec3 rest = wrong->localScale;
  ClearAudio();
  TapWhenSettled(wrong);
  EXPECT_EQ(Kinds(), "wrong");
  bool turned = false;
  RunUntil(
      [&] {
        turned = turned || std::abs(wrong->localRotation) > 0.5f;
        return false;
      },
      0.3);
  RunFor(0.2);
  EXPECT_EQ(Kinds(), "wrong encourage");
  EXPECT_TRUE(turned) << "no shake";
  RunFor(0.5);
  // Every wrong press is answered: a second one while the encouragement plays too.
  Tap(wrong->position());
  RunFor(0.5);
  EXPECT_EQ(Kinds(), "wrong encourage wrong encourage");
  EXPECT_EQ(Overlaps(), "");
  RunFor(0.6);
  EXPECT_TRUE(wrong->activeInHierarchy());
  EXPECT_NEAR(wrong->localRotation, 0, 0.001f);
  EXPECT_NEAR(wrong->localScale.x, rest.x, 0.001f);
  EXPECT_EQ(StaticArrays::gameNo, 1);
  // And the right one still answers.
  TapWhenSettled(OptionShowing(CountController::objectCount));
  EXPECT_EQ(ClipsPlayed().back(), "number_" + std::to_string(CountController::objectCount));
}

// A finger, or the mouse button, held down on a wrong option is one press: one
// encouragement and one shake, however long it stays there.
class CountingHeld : public Counting, public ::testing::WithParamInterface<bool> {};

TEST_P(CountingHeld, AWrongOptionHeldDownIsJudgedOnce) {
  const bool touch = GetParam();
  if (touch) Application::DeclareTouchDevice();
  UseTouch(touch);
  Open("counting_scene", 20);
  SceneObject* wrong = WrongOption();
  ASSERT_TRUE(RunUntil([&] { return !narrator()->speaking() && Tween::Count(wrong) == 0; }, 10));
  ClearAudio();
  const Vec2 at = ToScreen(wrong->position());
  PressScreen(at);
  RunFor(3);
  EXPECT_EQ(Tween::Count(wrong), 0) << "shaken again while held";
  ReleaseScreen(at);
  EXPECT_EQ(Kinds(), "wrong encourage");
  EXPECT_EQ(StaticArrays::gameNo, 1);
}

INSTANTIATE_TEST_SUITE_P(Pointers, CountingHeld, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Finger" : "Mouse"; });

// The right option: it goes to the middle, the others shrink away; its number is
// said at once, then praise; the objects go and the next question comes. A second
// press on it while it moves changes nothing.
TEST_F(Counting, TheRightOptionCompletesOnce) {
  Open("counting_scene", 20);
  const int c = CountController::objectCount;
  RunFor(0.6);
  ASSERT_TRUE(TapObject("object0"));  // a count still sounding is cut by the answer
  SceneObject* right = OptionShowing(c);
  ClearAudio();
  TapWhenSettled(right);
  const double at = Time::unscaledTime();
  RunFor(0.3);
  Tap(right->position());
  RunFor(0.7);
  EXPECT_NEAR(right->position().x, 0, 0.05f);
  for (SceneObject* o : Options()) {
    if (o != right) {
      EXPECT_LT(o->localScale.x, 0.01f) << o->name;
    }
  }
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 6));
  std::vector<AudioLogEntry> heard = StartedSince(0);
  ASSERT_EQ(heard.size(), 2u) << ::testing::PrintToString(ClipsPlayed());
  EXPECT_EQ(heard[0].clip, "number_" + std::to_string(c));
  EXPECT_NEAR(heard[0].time, at, 0.05);
  EXPECT_EQ(heard[1].clip.rfind("appreciate_", 0), 0u);
  EXPECT_GE(heard[1].time, heard[0].time + std::max(1.0, Length(heard[0].clip)) - 0.02);
  EXPECT_EQ(Overlaps(), "") << "the count is cut";
  EXPECT_EQ(StaticArrays::countPlayCount, 1);
  EXPECT_EQ(SceneManager::activeSceneName(), "counting_scene");
}

// Once answered the narrator says the answer, then praise: a touched object says
// no number over them and stays as it was.
TEST_F(Counting, AfterTheAnswerObjectsCountNoMore) {
  Open("counting_scene", 20);
  ASSERT_TRUE(LoadCount(5));
  RunFor(0.6);
  TapWhenSettled(OptionShowing(5));
  RunFor(0.2);
  ClearAudio();
  ASSERT_TRUE(TapObject("object1"));
  EXPECT_TRUE(ClipsPlayed().empty()) << ::testing::PrintToString(ClipsPlayed());
  EXPECT_EQ(Find("object1")->GetComponent<SpriteRenderer>()->color.r, 1.0f);
}

TEST_F(Counting, TheInstructionButtonAsksTheQuestion) {
  Open("counting_scene", 20);
  ASSERT_TRUE(RunUntil([&] { return !narrator()->speaking(); }, 10)) << "the instruction never ended";
  ClearAudio();
  ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"count_question"});
}

// What to do is said by itself, after the menu's transition clip; not once the child
// has begun counting during the transition.
TEST_F(Counting, TheInstructionIsSaidByItselfUnlessTheChildHasBegun) {
  Open("counting_scene", 20);
  ASSERT_TRUE(RunUntil([&] { return !ClipsPlayed().empty(); }, 3));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"count_question"});

  // The narrator is still busy (the praise of the last answer, say) and the child
  // counts meanwhile.
  ASSERT_TRUE(RunUntil([&] { return !narrator()->speaking(); }, 10));
  ASSERT_TRUE(SceneManager::LoadScene("counting_scene"));
  Step();
  narrator()->audio->PlayOneShot(Assets::GetClip("pattern_question"));
  ClearAudio();
  RunFor(0.6);
  ASSERT_TRUE(narrator()->speaking());
  ASSERT_TRUE(TapObject("object0"));
  RunFor(6);
  for (const std::string& c : ClipsPlayed())
    EXPECT_NE(c, "count_question") << ::testing::PrintToString(ClipsPlayed());
}

}  // namespace
}  // namespace tt::test
