// Subtraction with bites: the draws, the row and its bites, the near-neighbour
// options and the redraw against asking the same question twice.
#include <algorithm>
#include <set>

#include "activities/arithmetic/SubtractionController_Basic.h"
#include "arithmetic/ArithmeticFixture.h"

namespace tt::test {
namespace {

// Checks subtraction shown as a row of objects, some of which get bitten, with four answer
// bubbles. The scene tests load a question by seed, then poll frame by frame, because bites and
// bubbles appear some time after loading. The option values are also tested without a scene,
// straight from the controller's static function. The last test sets the remembered pair in
// StaticArrays before a load, since loading overwrites it with the new question.
class SubtractionBasic : public ArithmeticFixture {
 protected:
  void OpenScene() { Open("subtraction_basic", "-"); }
  bool WaitForOptions() {
    return RunUntil([&] { return RightOption() != nullptr; }, 10);
  }
  // Returns hidden slots too, so an index here is the slot's place in the row whatever the
  // question.
  std::vector<SceneObject*> Row() {
    std::vector<SceneObject*> out;
    SceneObject* row = Find("objects");
    for (size_t i = 0; i < row->childCount(); ++i) out.push_back(row->child(i));
    return out;
  }
  static bool Bitten(SceneObject* o) {
    const Sprite* s = o->GetComponent<SpriteRenderer>()->sprite;
    return s && s->name.ends_with("_bitten");
  }
  // Hidden slots are left out, whatever sprite they carry.
  int BittenCount() {
    int n = 0;
    for (SceneObject* o : Row()) n += o->activeSelf() && Bitten(o);
    return n;
  }
  // A multiset keeps duplicates: bubbles 1, 2, 3, 3 leave a second 3 once 1, 2 and 3 are taken
  // out, and that is no allowed fourth value.
  std::multiset<int> Values() {
    std::multiset<int> out;
    for (const std::string& l : Labels()) out.insert(std::stoi(l));
    return out;
  }
};

TEST_F(SubtractionBasic, RowShowsTheFirstNumberAndItsLastObjectsGetBitten) {
  OpenScene();
  std::set<int> firsts;
  for (int s = 1; s <= 80; ++s) {
    Load("subtraction_basic", s);
    Question q = Asked();
    ASSERT_EQ(Board(), std::to_string(q.first) + " - " + std::to_string(q.second) + " =  ?");
    ASSERT_TRUE(q.first >= 2 && q.first <= 10 && q.second >= 1 && q.second < q.first) << Board();
    firsts.insert(q.first);
    // The bites go back from the end of the row, one slot at a time.
    std::vector<SceneObject*> row = Row();
    // Slots in the order their bites are first seen. Two bites found in one check would be added
    // lower slot first and so fail the comparison with the backward order.
    std::vector<int> biteOrder;
    ASSERT_TRUE(RunUntil(
        [&] {
          for (int i = 0; i < 10; ++i) {
            if (row[i]->activeSelf() && Bitten(row[i]) &&
                std::find(biteOrder.begin(), biteOrder.end(), i) == biteOrder.end()) {
              biteOrder.push_back(i);
            }
          }
          return BittenCount() == q.second;
        },
        10))
        << Board();
    // For 7 - 2 this runs from slot 6 down to slot 5, giving 6, 5.
    std::vector<int> backwards;
    for (int i = q.first - 1; i >= q.first - q.second; --i) backwards.push_back(i);
    EXPECT_EQ(biteOrder, backwards) << Board();
    // Time for a bite too many to appear; the loop below would find it on a slot that should be
    // whole.
    RunFor(0.5);
    std::string kind;
    for (int i = 0; i < 10; ++i) {
      SceneObject* o = row[i];
      ASSERT_EQ(o->activeSelf(), i < q.first) << "slot " << i << " of " << Board();
      if (i >= q.first) continue;
      EXPECT_EQ(Bitten(o), i >= q.first - q.second) << "slot " << i << " of " << Board();
      std::string name = o->GetComponent<SpriteRenderer>()->sprite->name;
      // Without the suffix find gives npos and substr keeps the whole name, so whole and bitten
      // objects compare by the same base name.
      name = name.substr(0, name.find("_bitten"));
      if (kind.empty()) kind = name;
      EXPECT_EQ(name, kind) << "one kind of object per question";
      // The scene's rows stand at 0.6 and -0.85; up to five stand in one row halfway.
      const float y = o->position().y;
      // Halfway is -0.125. With more than five, slots 0 to 4 stand in the upper row and the rest
      // in the lower.
      if (q.first <= 5) {
        EXPECT_NEAR(y, (0.6f - 0.85f) / 2, 1e-4) << Board();
      } else {
        EXPECT_NEAR(y, i < 5 ? 0.6f : -0.85f, 1e-4) << Board();
      }
    }
  }
  EXPECT_EQ(firsts.size(), 9u) << "2 to 10";
}

TEST(SubtractionOptionValues, TheAnswerAndThreeNearNeighboursEachSeen) {
  struct Case {
    int answer;
    std::set<int> always;
    std::set<int> fourth;
  };
  // For 5 the neighbours 4 and 6 are always there, and the fourth value lies two or three away: 2,
  // 3, 7 or 8. Near the bottom 0 is never offered, so 3 has only 1, 5 and 6 left, and 1 takes 2
  // and 3 as its neighbours.
  const std::vector<Case> cases{
      {1, {1, 2, 3}, {4, 5}},       {2, {1, 2, 3}, {4, 5}},       {3, {2, 3, 4}, {1, 5, 6}},
      {4, {3, 4, 5}, {1, 2, 6, 7}}, {5, {4, 5, 6}, {2, 3, 7, 8}}, {9, {8, 9, 10}, {6, 7, 11, 12}},
  };
  for (const Case& c : cases) {
    std::set<int> fourths;
    // Enough seeds for every permitted fourth value to turn up, since the final comparison wants
    // the whole set and not just members of it.
    for (uint64_t s = 1; s <= 200; ++s) {
      Random::Seed(s);
      std::array<int, 4> v = SubtractionController_Basic::OptionValues(c.answer);
      std::set<int> all(v.begin(), v.end());
      ASSERT_EQ(all.size(), 4u) << "answer " << c.answer;
      std::set<int> rest;
      // Both inputs must be sorted, which std::set ensures. For answer 4, drawn values 3, 4, 5, 7
      // leave 7.
      std::set_difference(all.begin(), all.end(), c.always.begin(), c.always.end(),
                          std::inserter(rest, rest.end()));
      // With four different values, a single one left over proves that all three fixed ones were
      // drawn; it also guards the dereference below.
      ASSERT_EQ(rest.size(), 1u) << "answer " << c.answer;
      fourths.insert(*rest.begin());
    }
    EXPECT_EQ(fourths, c.fourth) << "answer " << c.answer;
  }
}

struct EdgeCase {
  int first, second;
  std::set<int> always;
  std::set<int> fourth;
};

class SubtractionEdges : public SubtractionBasic, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SubtractionEdges, OptionsOnTheBubbles) {
  const EdgeCase c = GetParam();
  OpenScene();
  ASSERT_TRUE(LoadUntil("subtraction_basic",
                        [&](const Question& q) { return q.first == c.first && q.second == c.second; }));
  // The labels are read only once the bubbles are there.
  ASSERT_TRUE(WaitForOptions());
  std::multiset<int> values = Values();
  ASSERT_EQ(values.size(), 4u);
  std::multiset<int> rest = values;
  for (int v : c.always) {
    auto it = rest.find(v);
    ASSERT_NE(it, rest.end()) << v << " missing for " << Board();
    // Erasing by iterator removes one copy; erasing by value would remove duplicates too and hide
    // them.
    rest.erase(it);
  }
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_TRUE(c.fourth.count(*rest.begin())) << *rest.begin() << " for " << Board();
  // The bites may still be going on when the bubbles are up.
  ASSERT_TRUE(RunUntil([&] { return BittenCount() == c.second; }, 5));
  std::vector<SceneObject*> row = Row();
  EXPECT_EQ(std::count_if(row.begin(), row.end(), [](SceneObject* o) { return o->activeSelf(); }), c.first);
}

// The answers are 1, 5 and 2, so the value sets match the rows for those answers in the table
// above.
INSTANTIATE_TEST_SUITE_P(Questions, SubtractionEdges,
                         ::testing::Values(EdgeCase{10, 9, {1, 2, 3}, {4, 5}},
                                           EdgeCase{7, 2, {4, 5, 6}, {2, 3, 7, 8}},
                                           EdgeCase{3, 1, {1, 2, 3}, {4, 5}}));

TEST_F(SubtractionBasic, SamePairAsBeforeIsDrawnAgainOnceOnly) {
  OpenScene();
  // No question starts with 0, so this remembered pair cannot cause a redraw and seed 77 shows its
  // first draw.
  StaticArrays::prevFirstNo = StaticArrays::prevSecondNo = 0;
  Load("subtraction_basic", 77);
  const Question first = Asked();
  struct Prev {
    int first, second;
    bool redraw;
  };
  // Only the full pair counts as a repeat; a match in one number alone must leave the draw as it
  // was.
  for (Prev p : {Prev{first.first, first.second, true}, Prev{first.first, first.second + 1, false},
                 Prev{first.first + 1, first.second, false}}) {
    StaticArrays::prevFirstNo = p.first;
    StaticArrays::prevSecondNo = p.second;
    Load("subtraction_basic", 77);
    Question q = Asked();
    // With the same seed the first draw is the same, so a different pair means it was drawn again.
    // This needs a seed whose redraw gives another pair.
    EXPECT_EQ(q.first == first.first && q.second == first.second, !p.redraw) << p.first << " - " << p.second;
    // What is remembered is the pair finally asked, not the one rejected.
    EXPECT_EQ(StaticArrays::prevFirstNo, q.first);
    EXPECT_EQ(StaticArrays::prevSecondNo, q.second);
  }
}

}  // namespace
}  // namespace tt::test
