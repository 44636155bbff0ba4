// The drifting bubble: its band in screen pixels, the clamp after the frame's
// updates, and the one-second dart.
#include "arithmetic/ArithmeticFixture.h"

namespace tt::test {
namespace {

class FloatingBubble : public ArithmeticFixture {
 protected:
  SceneObject* bubble = nullptr;
  void OpenWithScreen(int w, int h) {
    backend.SetScreenSize(w, h);
    Open("addition_scene", "+");
    bubble = Options().at(0);
    // The band is what a bubble keeps to where its scene gives it no free space.
    bubble->GetComponent<FloatingObj>()->freeArea = {};
  }
  Vec3 ScreenPos() { return Camera::main()->WorldToScreenPoint(bubble->position()); }
  // Puts the bubble at a screen point and runs one frame with it standing still.
  Vec3 AfterOneFrameAt(float x, float y) {
    bubble->SetPosition(Camera::main()->ScreenToWorldPoint({x, y, ScreenPos().z}));
    return AfterOneFrame();
  }
  Vec3 AfterOneFrame() {
    bubble->GetComponent<Rigidbody2D>()->velocity = {0, 0};
    Step();
    return ScreenPos();
  }
};

struct BandCase {
  int w, h;
  float low, high, left, right;
};

class FloatingBand : public FloatingBubble, public ::testing::WithParamInterface<BandCase> {};

TEST_P(FloatingBand, BubbleIsHeldOnTheLimitsAndLeftAloneInside) {
  const BandCase c = GetParam();
  OpenWithScreen(c.w, c.h);
  const float midX = (c.left + c.right) / 2, midY = (c.low + c.high) / 2;
  struct Probe {
    float x, y, wantX, wantY;
  };
  for (Probe p : {Probe{midX, c.low - 40, midX, c.low}, Probe{midX, c.high + 40, midX, c.high},
                  Probe{c.left - 40, midY, c.left, midY}, Probe{c.right + 40, midY, c.right, midY},
                  Probe{midX, c.low - 1, midX, c.low}, Probe{c.right + 1, midY, c.right, midY},
                  Probe{midX, c.low, midX, c.low}, Probe{c.right, c.high, c.right, c.high},
                  Probe{midX, midY, midX, midY}}) {
    Vec3 s = AfterOneFrameAt(p.x, p.y);
    EXPECT_NEAR(s.x, p.wantX, 0.02f) << "from " << p.x << ", " << p.y;
    EXPECT_NEAR(s.y, p.wantY, 0.02f) << "from " << p.x << ", " << p.y;
  }
}

// 1079 pixels high: a twentieth is 53 (truncated), the margins are not.
INSTANTIATE_TEST_SUITE_P(Screens, FloatingBand,
                         ::testing::Values(BandCase{1920, 1080, 306, 918, 54.857143f, 1590.857143f},
                                           BandCase{1920, 1079, 1079 / 3.f - 53, 1079 - 53 - 107.9f,
                                                    54.857143f, 1590.857143f},
                                           BandCase{1024, 768, 256 - 38, 768 - 38 - 76.8f, 102 - 1024 / 14.f,
                                                    1024 - 102 - 1024 / 14.f}));

TEST_F(FloatingBubble, BeyondTwoLimitsItIsBackInTheBandAfterTwoFrames) {
  OpenWithScreen(1920, 1080);
  Vec3 s = AfterOneFrameAt(10, 100);
  EXPECT_NEAR(s.x, 54.857f, 0.02f);
  EXPECT_NEAR(s.y, 100, 0.02f) << "the sideways correction keeps the height it read";
  s = AfterOneFrame();
  EXPECT_NEAR(s.x, 54.857f, 0.02f);
  EXPECT_NEAR(s.y, 306, 0.02f);
}

// The band follows the window: at 1024x768 its floor is 256 - 38 pixels up.
TEST_F(FloatingBubble, ResizingTheScreenAfterStartMovesTheBandWithIt) {
  OpenWithScreen(1920, 1080);
  backend.SetScreenSize(1024, 768);
  Step();
  Vec3 s = AfterOneFrameAt(500, 10);
  EXPECT_NEAR(s.y, 256 - 38, 0.02f);
}

// How often the velocity changes over the next seconds; slow counts the frames
// whose velocity is not a dart's.
int VelocityChanges(const std::function<void()>& step, Rigidbody2D* body, double seconds, int* slow) {
  int changes = 0;
  Vec2 last = body->velocity;
  double end = Time::time() + seconds;
  *slow = 0;
  while (Time::time() < end) {
    step();
    Vec2 v = body->velocity;
    *slow += std::abs(v.x) < 4 || std::abs(v.y) < 4;
    if (!(v == last)) ++changes;
    last = v;
  }
  return changes;
}

TEST_F(FloatingBubble, DartLastsOneSecondFromTheFirstTouchAndASecondTouchDoesNotLengthenIt) {
  OpenWithScreen(1920, 1080);
  ASSERT_TRUE(RunUntil([&] { return !narrator()->audio->isPlaying(); }, 10));
  SceneObject* wrong = WrongOption();
  ASSERT_NE(wrong, nullptr);
  auto* body = wrong->GetComponent<Rigidbody2D>();
  auto step = [&] { Step(); };
  int slow = 0;

  ASSERT_TRUE(TapOption(wrong));
  const double first = Time::time();
  EXPECT_EQ(wrong->GetComponent<SpriteRenderer>()->sortingOrder, 98);
  EXPECT_EQ(wrong->GetComponentInChildren<TextMesh>()->sortingOrder, 99);
  EXPECT_GE(VelocityChanges(step, body, 0.4, &slow), 6);
  EXPECT_LE(slow, 3) << "the slow drift only shows between two kicks";
  // Darting, it is drawn in front of the others, so it takes this touch.
  Tap(wrong->position());
  RunFor(first + 1.1 - Time::time());
  // Had the second touch lengthened the dart, the velocity would change every 0.05 s.
  EXPECT_LE(VelocityChanges(step, body, 0.35, &slow), 1);
  RunFor(0.5);
  EXPECT_LE(std::abs(body->velocity.x), 2.f);
  EXPECT_LE(std::abs(body->velocity.y), 2.f);
  EXPECT_TRUE(wrong->GetComponent<FloatingObj>()->optionSelected);

  // Once over, a new touch darts for a fresh second.
  Tap(wrong->position());
  EXPECT_GE(VelocityChanges(step, body, 0.8, &slow), 12);
}

// Left alone a bubble drifts, slowly, turning every half second; darting it is
// kicked hard, now one way, now the other.
TEST_F(FloatingBubble, DriftsSlowlyAndDartsEitherWay) {
  OpenWithScreen(1920, 1080);
  auto* body = bubble->GetComponent<Rigidbody2D>();
  const Vec3 start = bubble->position();
  int turns = 0;
  Vec2 last = body->velocity;
  for (int f = 0; f < 180; ++f) {
    Step();
    Vec2 v = body->velocity;
    EXPECT_LE(std::abs(v.x), 2.f);
    EXPECT_LE(std::abs(v.y), 2.f);
    turns += !(v == last);
    last = v;
  }
  EXPECT_NEAR(turns, 6, 1);
  EXPECT_GT(Vec3::Distance(start, bubble->position()), 0.05f) << "it never drifted";

  bubble->GetComponent<FloatingObj>()->MoveFast();
  bool left = false, right = false, down = false, up = false;
  int slow = 0;
  for (int f = 0; f < 55; ++f) {
    Step();
    Vec2 v = body->velocity;
    // The drift's own turn shows for a frame before the next kick replaces it.
    if (std::abs(v.x) <= 2 && std::abs(v.y) <= 2) {
      ++slow;
      continue;
    }
    for (float c : {v.x, v.y}) {
      EXPECT_TRUE((c >= 5 && c <= 10) || (c >= -9 && c < -4)) << c;
    }
    left = left || v.x < 0;
    right = right || v.x > 0;
    down = down || v.y < 0;
    up = up || v.y > 0;
  }
  EXPECT_LE(slow, 3);
  EXPECT_TRUE(left && right && down && up);
}

}  // namespace
}  // namespace tt::test
