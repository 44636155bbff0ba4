// Addition with counters: the addends follow the points, the wrong numbers follow
// the pool, and the counters form tidy groups.
#include <algorithm>
#include <cmath>
#include <set>

#include "activities/arithmetic/AdditionController_Basic.h"
#include "arithmetic/ArithmeticFixture.h"

namespace tt::test {
namespace {

class AdditionBasic : public ArithmeticFixture {
 protected:
  void OpenAt(int points) {
    StaticArrays::basicAdditionPoints = points;
    Open("addition_basic", "+");
  }
};

struct PointsCase {
  int points;
  int largestAddend;
};

class AdditionAddends : public AdditionBasic, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(AdditionAddends, AddendsRunFromOneToTheLimitOfThePoints) {
  const PointsCase c = GetParam();
  OpenAt(c.points);
  int largest = 0;
  for (int s = 1; s <= 40; ++s) {
    StaticArrays::basicAdditionPoints = c.points;
    Load("addition_basic", s);
    Question q = Asked();
    ASSERT_EQ(Board(), std::to_string(q.first) + " + " + std::to_string(q.second) + " =  ?");
    ASSERT_GE(std::min(q.first, q.second), 1);
    ASSERT_LE(std::max(q.first, q.second), c.largestAddend) << Board();
    largest = std::max({largest, q.first, q.second});
  }
  EXPECT_EQ(largest, c.largestAddend);
}

INSTANTIATE_TEST_SUITE_P(Points, AdditionAddends,
                         ::testing::Values(PointsCase{11, 5}, PointsCase{12, 9}, PointsCase{-4, 5},
                                           PointsCase{40, 9}));

struct PoolCase {
  int first, second, from, to;
};

TEST(AdditionOptionPool, SmallSumsUseZeroToNineLargeOnesTheLargerAddendToTwenty) {
  for (PoolCase c : {PoolCase{3, 4, 0, 9}, PoolCase{1, 8, 0, 9}, PoolCase{5, 5, 5, 20}, PoolCase{9, 9, 9, 20},
                     PoolCase{2, 8, 8, 20}, PoolCase{9, 1, 9, 20}}) {
    std::vector<std::string> want;
    for (int v = c.from; v <= c.to; ++v) want.push_back(std::to_string(v));
    EXPECT_EQ(AdditionController_Basic::OptionPool(c.first, c.second), want) << c.first << " + " << c.second;
  }
}

// Checks one question's four bubbles against the wrong-number rule.
void ExpectOptionsFollowTheRule(const Question& q, const std::vector<std::string>& labels) {
  const int answer = q.first + q.second;
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_NE(labels[0], std::to_string(answer)) << "option 0 never holds the answer";
  EXPECT_EQ(std::count(labels.begin(), labels.end(), std::to_string(answer)), 1);
  std::set<int> wrong;
  for (const std::string& l : labels) {
    int v = std::stoi(l);
    if (v == answer) continue;
    wrong.insert(v);
    if (answer < 10) {
      EXPECT_TRUE(v >= 1 && v <= 9) << q.first << " + " << q.second << " shows " << v;
    } else {
      EXPECT_TRUE(v >= std::max(q.first, q.second) && v <= 20)
          << q.first << " + " << q.second << " shows " << v;
    }
  }
  EXPECT_EQ(wrong.size(), 3u) << "three different wrong numbers";
}

TEST_F(AdditionBasic, WrongNumbersAreDistinctFromThePoolAndTheAnswerIsNeverFirst) {
  OpenAt(12);
  bool sawLargerAddend = false;
  for (int s = 1; s <= 60; ++s) {
    Load("addition_basic", s);
    Question q = Asked();
    std::vector<std::string> labels = Labels();
    ExpectOptionsFollowTheRule(q, labels);
    if (q.first + q.second >= 10) {
      sawLargerAddend = sawLargerAddend || std::count(labels.begin(), labels.end(),
                                                      std::to_string(std::max(q.first, q.second))) > 0;
    }
  }
  EXPECT_TRUE(sawLargerAddend) << "the larger addend itself may be a wrong number";
}

TEST_F(AdditionBasic, NinePlusNineDrawsFromNineToTwentyWithoutEighteen) {
  OpenAt(12);
  std::set<int> seen;
  for (int found = 0, s = 1; found < 12 && s < 4000; ++s) {
    Load("addition_basic", s);
    Question q = Asked();
    if (q.first != 9 || q.second != 9) continue;
    ++found;
    ExpectOptionsFollowTheRule(q, Labels());
    for (const std::string& l : Labels()) seen.insert(std::stoi(l));
  }
  ASSERT_FALSE(seen.empty()) << "no 9 + 9 drawn";
  EXPECT_EQ(*seen.begin(), 9);
  EXPECT_EQ(*seen.rbegin(), 20);
}

// The shown counters of one group: their count, and whether they stand as a
// group centred where the scene put it, none on another.
struct Group {
  int count = 0;
  std::set<const Sprite*> sprites;
  float midX = 0, midY = 0, closest = 99;
};
Group Shown(SceneObject* group) {
  Group g;
  std::vector<Vec3> at;
  for (size_t i = 0; i < group->childCount(); ++i) {
    SceneObject* c = group->child(i);
    if (!c->activeSelf()) continue;
    at.push_back(c->position());
    g.sprites.insert(c->GetComponent<SpriteRenderer>()->sprite);
  }
  g.count = static_cast<int>(at.size());
  if (at.empty()) return g;
  float x0 = at[0].x, x1 = x0, y0 = at[0].y, y1 = y0;
  for (size_t i = 0; i < at.size(); ++i) {
    x0 = std::min(x0, at[i].x), x1 = std::max(x1, at[i].x), y0 = std::min(y0, at[i].y),
    y1 = std::max(y1, at[i].y);
    // Two square pictures overlap when both their x and y are nearer than a side.
    for (size_t j = i + 1; j < at.size(); ++j)
      g.closest = std::min(g.closest, std::max(std::abs(at[i].x - at[j].x), std::abs(at[i].y - at[j].y)));
  }
  g.midX = (x0 + x1) / 2 - group->position().x;
  g.midY = (y0 + y1) / 2 - group->position().y;
  return g;
}

TEST_F(AdditionBasic, EachAddendShowsThatManyCountersInATidyCentredGroup) {
  OpenAt(12);
  std::set<int> covered;
  for (int s = 1; s <= 200 && covered.size() < 9; ++s) {
    Load("addition_basic", s);
    Question q = Asked();
    if (covered.count(q.first) && covered.count(q.second)) continue;
    SceneObject* right = Find("right");
    ASSERT_TRUE(RunUntil([&] { return Shown(right).count == q.second; }, 8)) << Board();
    std::set<const Sprite*> kinds;
    for (auto [name, n] : {std::pair{"left", q.first}, std::pair{"right", q.second}}) {
      Group g = Shown(Find(name));
      kinds.insert(g.sprites.begin(), g.sprites.end());
      EXPECT_EQ(g.count, n) << name << " of " << Board();
      EXPECT_NEAR(g.midX, 0, 1e-4) << n;
      EXPECT_NEAR(g.midY, 0, 1e-4) << n;
      EXPECT_GE(g.closest, 0.9f * 1.2f) << n << " counters overlap";  // scale 0.9 of 1.2 units
      covered.insert(n);
    }
    EXPECT_EQ(kinds.size(), 1u) << "both groups show one kind of object";
    EXPECT_EQ(kinds.count(nullptr), 0u);
    EXPECT_TRUE(Find("plus_sign")->activeSelf());
  }
  EXPECT_EQ(covered.size(), 9u);
}

// The grown board of a right answer never covers a counter, the fullest groups too.
TEST_F(AdditionBasic, TheGrownBoardLeavesTheCountersClear) {
  OpenAt(12);
  ASSERT_TRUE(LoadUntil("addition_basic", [](const Question& q) { return q.first >= 7 && q.second >= 7; }));
  SceneObject* right = Find("right");
  ASSERT_TRUE(RunUntil([&] { return Shown(right).count > 0; }, 8));
  ASSERT_TRUE(AnswerRight());
  float grown = 0;
  RunUntil(
      [&] {
        SceneObject* b = FindObject("question_board");
        if (!b) return true;
        grown = std::max(grown, b->localScale.x);
        for (const char* group : {"left", "right"}) {
          std::vector<SpriteRenderer*> counters;
          Find(group)->GetComponentsInChildren(counters);
          for (SpriteRenderer* c : counters) {
            const Vec3 d = c->gameObject()->position() - b->position();
            const float half = 0.54f * c->gameObject()->lossyScale().y / 0.9f;  // 1.2 units at scale 0.9
            EXPECT_FALSE(std::abs(d.x) < 3.0f * b->localScale.x + half &&
                         std::abs(d.y) < 0.8f * b->localScale.y + half)
                << c->gameObject()->name << " under the board at scale " << b->localScale.x;
          }
        }
        return false;
      },
      2.5);
  EXPECT_GT(grown, 1.3f) << "the board grows";
}

}  // namespace
}  // namespace tt::test
