// The key highlight: its reading order and moves on layouts, and in a live scene
// what it finds, what Enter touches, what it follows and where it goes when its
// thing does; switch scanning's timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Controller.h"
#include "platform/Focus.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/GameHarness.h"

namespace tt::test {
namespace {

// A rectangle of size 1 about a centre.
Rect At(float x, float y, float w = 1, float h = 1) { return {x - w / 2, y - h / 2, w, h}; }

struct OrderCase {
  const char* name;
  std::vector<Rect> things;
  std::vector<size_t> order;
};

TEST(FocusOrder, RowsFromTheTopThenLeftToRight) {
  const std::vector<OrderCase> cases = {
      {"grid given bottom row first", {At(0, 0), At(2, 0), At(0, 2), At(2, 2)}, {2, 3, 0, 1}},
      {"a single row out of order", {At(4, 0), At(-4, 0), At(0, 0)}, {1, 2, 0}},
      // A row whose things sit a little up and down (cards of a fan) is still one row.
      {"a ragged row", {At(2, 0.3f), At(0, 0), At(4, -0.3f), At(0, -3)}, {1, 0, 2, 3}},
      // A small thing high on a big one's row: rows by the smaller height.
      {"a small thing above a big one", {At(0, 0, 3, 3), At(3, 0.9f, 0.5f, 0.5f)}, {1, 0}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Focus::ReadingOrder(c.things), c.order) << c.name;
}

struct MoveCase {
  const char* name;
  size_t from;
  Key key;
  size_t to;
};

TEST(FocusMove, ArrowsGoToTheNearestThatWayTabGoesRound) {
  // 0 1 2
  // 3 4 5     (a grid, top row first), and 6 far off to the lower right
  //         6
  const std::vector<Rect> grid = {At(0, 2), At(2, 2), At(4, 2), At(0, 0), At(2, 0), At(4, 0), At(7, -3)};
  const std::vector<MoveCase> cases = {
      {"right along a row", 0, Key::Right, 1},
      {"left along a row", 2, Key::Left, 1},
      {"down a column", 1, Key::Down, 4},
      {"up a column", 5, Key::Up, 2},
      {"right at the row's end: the far thing that way", 5, Key::Right, 6},
      {"left at the edge stays", 3, Key::Left, 3},
      {"up at the top stays", 1, Key::Up, 1},
      {"down from the row above the far thing: the one below, not the far one", 2, Key::Down, 5},
      {"tab to the next in reading order", 2, Key::Tab, 3},
      {"tab from the last goes round", 6, Key::Tab, 0},
      {"shift tab from the first goes round", 0, Key::BackTab, 6},
      {"from nothing tab starts at the first", 99, Key::Tab, 0},
      {"from nothing shift tab starts at the last", 99, Key::BackTab, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(Focus::Move(grid, c.from, c.key), c.to) << c.name;
}

TEST(FocusMove, ThingsThatMoveAreOrderedWhereTheyAreNow) {
  // Bubbles drifting past each other: the move reads their places at the moment.
  std::vector<Rect> bubbles = {At(0, 0), At(2, 0)};
  EXPECT_EQ(Focus::Move(bubbles, 0, Key::Right), 1u);
  bubbles[1] = At(-2, 0);
  EXPECT_EQ(Focus::Move(bubbles, 0, Key::Right), 0u);
  EXPECT_EQ(Focus::Move(bubbles, 0, Key::Left), 1u);
}

TEST(ControllerKeys, TheStickPastItsDeadZoneAndTheDpadAreArrowsThatRepeatAIsEnterBIsBack) {
  PadKeys pad;
  std::vector<Key> keys;
  bool back = false;
  auto read = [&](PadState st, double t) {
    keys.clear();
    pad.Read(st, t, keys, &back);
    return keys;
  };
  using V = std::vector<Key>;
  PadState still;
  PadState nudged;
  nudged.stickX = 0.3f;  // a resting thumb: nothing
  PadState right;
  right.stickX = 0.9f;
  right.stickY = 0.2f;
  PadState up;
  up.up = true;
  PadState a;
  a.a = true;
  PadState b;
  b.b = true;
  EXPECT_EQ(read(still, 0), V{});
  EXPECT_EQ(read(nudged, 0.1), V{});
  EXPECT_EQ(read(right, 0.2), V{Key::Right});
  // Held: once at first, again after a pause, then quicker.
  EXPECT_EQ(read(right, 0.2 + PadKeys::kFirstRepeat - 0.01), V{});
  EXPECT_EQ(read(right, 0.2 + PadKeys::kFirstRepeat), V{Key::Right});
  EXPECT_EQ(read(right, 0.2 + PadKeys::kFirstRepeat + PadKeys::kRepeat), V{Key::Right});
  // Another way at once, without waiting for the repeat.
  EXPECT_EQ(read(up, 1.0), V{Key::Up});
  EXPECT_EQ(read(still, 1.1), V{});
  // A is pressed once however long it is held; B asks for back once.
  EXPECT_EQ(read(a, 1.2), V{Key::Enter});
  EXPECT_EQ(read(a, 2.5), V{});
  read(b, 2.6);
  EXPECT_TRUE(back);
  read(b, 2.7);
  EXPECT_FALSE(back);
}

// Counts the presses a pointer makes on it.
struct Pressed : Component {
  int downs = 0, ups = 0, focused = 0;
  void OnMouseDown() override { ++downs; }
  void OnMouseUp() override { ++ups; }
  void OnFocus() override { ++focused; }
};

class FocusScene : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    Focus::SetRingPictures(nullptr, nullptr);
    Focus::SetScanSource({});
    Focus::SetHoldWhile({});
  }
  void TearDown() override {
    Focus::EndScanOverride();
    Focus::SetHoldWhile({});
    GameHarness::TearDown();
  }
  static SceneObject* Thing(const std::string& name, Vec3 at) {
    SceneObject* o = NewObject(name);
    o->localPosition = at;
    o->AddComponent<BoxCollider2D>()->size = {1.5f, 1.5f};
    o->AddComponent<Pressed>();
    return o;
  }
  // Three things in a row, one below them, and a decoration left out.
  void BuildRow() {
    SceneManager::Register("row", [] {
      NewObject("Main Camera")->AddComponent<Camera>()->gameObject()->localPosition = {0, 0, -10};
      Thing("a", {-3, 1, 0});
      Thing("b", {0, 1, 0});
      Thing("c", {3, 1, 0});
      Thing("d", {0, -2, 0});
      SceneObject* deco = Thing("deco", {5, -3, 0});
      deco->AddComponent<Focusable>()->include = false;
    });
    Engine::Get().Boot("row");
    Step();
  }
  void Key(tt::Key k) {
    backend.Inject({PointerEvent::Type::KeyDown, 0, {}, k});
    Step();
  }
  std::string At() {
    SceneObject* o = Focus::highlighted();
    return o ? o->name : "";
  }
  static Pressed* P(const std::string& name) { return FindObject(name)->GetComponent<Pressed>(); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const FocusThing& t : Focus::Things()) out.push_back(t.object->name);
    return out;
  }
};

TEST_F(FocusScene, AKeyShowsTheHighlightEnterPressesWhereItIsAPointerHidesIt) {
  BuildRow();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(At(), "");
  Key(Key::Right);  // the first key only shows where it is
  EXPECT_EQ(At(), "a");
  Key(Key::Right);
  Key(Key::Down);
  EXPECT_EQ(At(), "d");
  EXPECT_EQ(P("d")->focused, 1);
  Key(Key::Enter);
  Step(2);
  // One press and its release, as a tap at its centre, and nothing else touched.
  EXPECT_EQ(P("d")->downs, 1);
  EXPECT_EQ(P("d")->ups, 1);
  EXPECT_EQ(P("a")->downs + P("b")->downs + P("c")->downs, 0);
  Key(Key::Space);
  Step(2);
  EXPECT_EQ(P("d")->downs, 2);
  EXPECT_EQ(At(), "d");
  // A finger on the screen hides it; the next key shows it where it was.
  TapObject("a");
  EXPECT_EQ(At(), "");
  Key(Key::Tab);
  EXPECT_EQ(At(), "d");
  // A new screen while it shows: on its first thing at once, no key lost to find it.
  Engine::Get().Boot("row");
  Step();
  EXPECT_EQ(At(), "a");
  Key(Key::Right);
  EXPECT_EQ(At(), "b");
}

TEST_F(FocusScene, ItFollowsAThingThatMovesAndGoesToTheNearestWhenItVanishes) {
  BuildRow();
  Key(Key::Tab);
  Key(Key::Tab);
  ASSERT_EQ(At(), "b");
  FindObject("b")->localPosition = {0, 3, 0};
  Step();
  Rect r = Focus::highlightBounds();
  EXPECT_NEAR(r.y + r.h / 2, 3, 1e-4);
  // b goes: c is nearer than a to where it was.
  FindObject("b")->localPosition = {1, 1, 0};
  Step();
  FindObject("b")->SetActive(false);
  Step();
  EXPECT_EQ(At(), "c");
  EXPECT_EQ(P("c")->focused, 0) << "a thing the highlight falls back on is not said as if chosen";
}

TEST_F(FocusScene, ADialogKeepsTheHighlightAndEnterClicksItsButton) {
  int clicks = 0;
  SceneManager::Register("dialog", [&] {
    NewObject("Main Camera")->AddComponent<Camera>()->gameObject()->localPosition = {0, 0, -10};
    Thing("behind", {-2, 0, 0});
    Thing("beside", {7, -1, 0});  // outside the panel: still reached
    SceneObject* canvas = NewObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* panel = NewObject("Panel", canvas);
    panel->AddComponent<UIImage>()->size = {9, 6};
    SceneObject* ok = NewObject("OK", panel);
    ok->localPosition = {0, -1, 0};
    ok->AddComponent<UIImage>()->size = {1.5f, 1.5f};
    ok->AddComponent<Button>()->onClick = [&] { ++clicks; };
    SceneObject* off = NewObject("Off", panel);
    off->localPosition = {2, -1, 0};
    off->AddComponent<UIImage>()->size = {1.5f, 1.5f};
    off->AddComponent<Button>()->interactable = false;
  });
  Engine::Get().Boot("dialog");
  Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"OK", "beside"}));
  Key(Key::Tab);
  ASSERT_EQ(At(), "OK");
  Key(Key::Enter);
  Step(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(P("behind")->downs, 0);
}

TEST_F(FocusScene, OneSwitchStepsAtItsIntervalWaitsForTheVoiceAndRestartsAtTheFirst) {
  bool speaking = false;
  Focus::SetHoldWhile([&] { return speaking; });
  Focus::OverrideScanning({1, 1.5f});
  BuildRow();
  // Shown at once on the first thing: a switch user has no key to show it with.
  EXPECT_EQ(At(), "a");
  RunFor(1.4);
  EXPECT_EQ(At(), "a");
  RunFor(0.2);
  EXPECT_EQ(At(), "b");
  // While the narrator speaks it waits, and the interval starts when the voice ends.
  speaking = true;
  RunFor(3);
  EXPECT_EQ(At(), "b");
  speaking = false;
  RunFor(1.4);
  EXPECT_EQ(At(), "b");
  RunFor(0.2);
  EXPECT_EQ(At(), "c");
  // The switch chooses what it is on.
  Key(Key::Space);
  Step(2);
  EXPECT_EQ(P("c")->downs, 1);
  // A new question: from the first thing again.
  Focus::RestartScan();
  Step();
  EXPECT_EQ(At(), "a");
  // Through all four, and from the last round to the first.
  RunFor(1.5 * 3 + 0.1);
  EXPECT_EQ(At(), "d");
  RunFor(1.5);
  EXPECT_EQ(At(), "a");
}

TEST_F(FocusScene, TwoSwitchesOneStepsOneChooses) {
  Focus::OverrideScanning({2, 1.5f});
  BuildRow();
  RunFor(5);
  EXPECT_EQ(At(), "a") << "two switches never step by themselves";
  Key(Key::Space);
  Key(Key::Tab);
  EXPECT_EQ(At(), "c");
  EXPECT_EQ(P("b")->downs, 0);
  Key(Key::Enter);
  Step(2);
  EXPECT_EQ(P("c")->downs, 1);
}

}  // namespace
}  // namespace tt::test
