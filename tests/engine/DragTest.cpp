// A piece dragged by the pointer: it follows the finger that pressed it (or the
// mouse) at its own depth, ignores a second finger, and the release reaches it
// wherever the pointer is, outside the window too. A press that stays within the
// tap slop is a tap.
#include "platform/Drag.h"
#include "platform/Physics.h"
#include "support/GameHarness.h"

namespace tt::test {
namespace {

struct Piece : Component {
  PointerDrag drag;
  int releases = 0;
  bool movedAtRelease = false;
  void OnMouseDown() override { drag.Begin(); }
  void OnMouseUp() override {
    movedAtRelease = drag.Moved();
    drag.End();
    ++releases;
  }
  void Update() override {
    Vec3 w;
    if (drag.Follow(gameObject(), &w)) gameObject()->SetPosition({w.x, w.y, gameObject()->position().z});
    if (drag.active()) drag.Moved();
  }
};

class DragTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    SceneManager::Register("t", [this] {
      NewObject("Main Camera")->AddComponent<Camera>()->gameObject()->localPosition = {0, 0, -10};
      SceneObject* o = NewObject("piece");
      o->localPosition = {-2, 0, -0.5f};
      o->AddComponent<BoxCollider2D>()->size = {1.2f, 1.2f};
      piece = o->AddComponent<Piece>();
    });
    Engine::Get().Boot(0);
    Step();
  }
  void Finger(PointerEvent::Type type, int finger, Vec3 world) {
    backend.Inject({type, finger, ToScreen(world)});
    Step();
  }
  Vec3 At() { return piece->gameObject()->position(); }
  Piece* piece = nullptr;
};

TEST_F(DragTest, FollowsTheMouseAtItsOwnDepthAndEndsOnARelease) {
  Drag({-2, 0, 0}, {3, 2, 0}, 10);
  EXPECT_NEAR(At().x, 3, 0.02f);
  EXPECT_NEAR(At().y, 2, 0.02f);
  EXPECT_FLOAT_EQ(At().z, -0.5f);
  EXPECT_EQ(piece->releases, 1);
  EXPECT_FALSE(piece->drag.active());
  // Released, the pointer moves on without it.
  MoveScreen(ToScreen({0, -3, 0}));
  EXPECT_NEAR(At().x, 3, 0.02f);
}

TEST_F(DragTest, AReleaseOutsideTheWindowStillEndsTheDrag) {
  PressScreen(ToScreen({-2, 0, 0}));
  MoveScreen({-40, 500});
  ReleaseScreen({-60, 1300});
  EXPECT_EQ(piece->releases, 1);
  EXPECT_FALSE(piece->drag.active());
}

TEST_F(DragTest, ASecondFingerNeverMovesThePiece) {
  using T = PointerEvent::Type;
  Finger(T::TouchDown, 7, {-2, 0, 0});
  Finger(T::TouchMove, 7, {-1, 1, 0});
  Finger(T::TouchDown, 8, {4, -3, 0});
  Finger(T::TouchMove, 8, {5, -4, 0});
  EXPECT_NEAR(At().x, -1, 0.02f);
  EXPECT_NEAR(At().y, 1, 0.02f);
  Finger(T::TouchMove, 7, {0, 2, 0});
  EXPECT_NEAR(At().x, 0, 0.02f);
  // The first finger goes; the piece stays where that finger left it.
  Finger(T::TouchUp, 7, {0, 2, 0});
  Finger(T::TouchMove, 8, {5, 4, 0});
  Step(2);
  EXPECT_EQ(piece->releases, 1);
  EXPECT_NEAR(At().x, 0, 0.02f);
  EXPECT_NEAR(At().y, 2, 0.02f);
}

// Moves within the slop (one way, then the other) leave a tap; once past it the
// press is a drag, even back where it began. By finger and by mouse alike.
TEST_F(DragTest, APressThatStaysWithinTheSlopIsATap) {
  const float in = PointerDrag::kTapSlop * 0.8f, out = PointerDrag::kTapSlop * 1.2f;
  struct Case {
    bool touch;
    std::vector<Vec3> path;  // from the press, then its moves; released at the last
    bool moved;
  };
  const Case cases[] = {
      {false, {{0, 0, 0}}, false},
      {false, {{0, 0, 0}, {in, 0, 0}, {-in, 0, 0}, {0, in, 0}}, false},
      {true, {{0, 0, 0}, {0, -in, 0}}, false},
      {false, {{0, 0, 0}, {out, 0, 0}}, true},
      {true, {{0, 0, 0}, {0, out, 0}, {0, 0, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.touch ? "finger" : "mouse") << ", " << c.path.size() << " points");
    piece->gameObject()->SetPosition({-2, 0, -0.5f});
    UseTouch(c.touch);
    const Vec3 at{-2, 0, 0};
    PressScreen(ToScreen(at + c.path[0]));
    for (size_t i = 1; i < c.path.size(); ++i) MoveScreen(ToScreen(at + c.path[i]));
    ReleaseScreen(ToScreen(at + c.path.back()));
    EXPECT_EQ(piece->movedAtRelease, c.moved);
  }
}

}  // namespace
}  // namespace tt::test
