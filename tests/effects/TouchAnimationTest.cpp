// Touch feedback: the four touch animations, the press shake, presses only on
// opaque pixels, growing in at the start.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "effects/EffectsHarness.h"
#include "effects/IgnoreTransparency.h"
#include "effects/InitialScalingOfObjects.h"
#include "effects/ObjectActions.h"
#include "effects/ObjectTouchAnimation.h"
#include "platform/Physics.h"
#include "platform/Tween.h"

namespace tt::test {
namespace {

// Plays the touch effects on small scenes and checks what moves, how long touches are refused and
// that the object ends exactly where it began. Picture boots the engine and builds the masked
// picture; a test then starts an animation by number or by tapping, and Watch steps frames until
// the touch flag is true again, gathering extremes from which Seen::Kind names the animation.
// ExpectAtRest compares against the pose set in Picture, so those numbers must change together.
// Tests that do not use Picture boot for themselves.
class TouchAnimationTest : public EffectsHarness {
 protected:
  // A picture in a frame, as the scenes have them: drawn inside a sprite mask.
  ObjectTouchAnimation* Picture() {
    Boot();
    SceneObject* frame = NewObject("frame");
    frame->AddComponent<SpriteMask>()->sprite = Assets::AddSprite("frame", 216, 216);
    SceneObject* o = NewObject("apple");
    o->localPosition = {1, -1, 0};
    o->localScale = {0.8f, 0.8f, 1};
    o->localRotation = 5;
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Assets::AddSprite("apple", 216, 216);
    r->maskInteraction = MaskInteraction::VisibleInsideMask;
    o->AddComponent<BoxCollider2D>()->size = {2, 2};
    auto* anim = o->AddComponent<ObjectTouchAnimation>();
    Step();
    return anim;
  }

  // What one animation did to the object, watched frame by frame until it takes
  // touches again.
  struct Seen {
    // Each extreme starts beyond the opposite end, so the first watched frame replaces it. If no
    // frame is watched, Kind answers "unknown".
    float maxScale = 0, minScale = 1e9f, maxY = -1e9f, minY = 1e9f;
    bool rotated = false, unmasked = false;
    double busyFor = 0;
    std::string Kind() const {
      // Thresholds are set around the rest pose of scale 0.8 and y -1. The mask flag separates the
      // enlarging zoom from the rest, and a shake must leave y exactly unchanged.
      if (unmasked && maxScale > 1.5f) return "zoom out-in";
      if (minScale < 0.45f && maxScale < 0.9f) return "zoom in-out";
      if (maxY > 8 && minY < -20) return "move up";
      if (rotated && maxY == minY) return "shake";
      return "unknown";
    }
  };
  Seen Watch(ObjectTouchAnimation* anim) {
    SceneObject* o = anim->gameObject();
    auto* r = anim->GetComponent<SpriteRenderer>();
    Seen s;
    double t0 = Engine::Get().unscaledNow;
    // The cap of three seconds keeps a touch flag that never comes back from hanging the run;
    // callers check the flag afterwards.
    while (!anim->touch && Engine::Get().unscaledNow - t0 < 3) {
      Step();
      s.maxScale = std::max(s.maxScale, o->localScale.x);
      s.minScale = std::min(s.minScale, o->localScale.x);
      s.maxY = std::max(s.maxY, o->localPosition.y);
      s.minY = std::min(s.minY, o->localPosition.y);
      s.rotated = s.rotated || o->localRotation != 5;
      s.unmasked = s.unmasked || r->maskInteraction == MaskInteraction::None;
    }
    s.busyFor = Engine::Get().unscaledNow - t0;
    return s;
  }
  void ExpectAtRest(SceneObject* o) {
    EXPECT_EQ(o->localPosition, (Vec3{1, -1, 0}));
    EXPECT_EQ(o->localScale, (Vec3{0.8f, 0.8f, 1}));
    EXPECT_EQ(o->localRotation, 5);
    EXPECT_EQ(o->GetComponent<SpriteRenderer>()->maskInteraction, MaskInteraction::VisibleInsideMask);
    EXPECT_EQ(Tween::Count(o), 0);
  }
};

struct AnimCase {
  int animNo;
  const char* kind;
  double busy;  // seconds until the next touch is taken
};

class Animation : public TouchAnimationTest, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(Animation, PlaysTakesNoTouchMeanwhileAndEndsWhereItBegan) {
  ObjectTouchAnimation* anim = Picture();
  anim->AnimateObject(GetParam().animNo);
  EXPECT_FALSE(anim->touch);
  Seen s = Watch(anim);
  EXPECT_EQ(s.Kind(), GetParam().kind);
  EXPECT_TRUE(anim->touch);
  // The tolerance covers whole frames: a shake of 0.52 may last from 0.48 to 0.56 seconds.
  EXPECT_NEAR(s.busyFor, GetParam().busy, 0.04);
  ExpectAtRest(anim->gameObject());
}

// 0 and 5 lie outside the numbered animations 1 to 4 and are expected to fall back to the shake.
INSTANTIATE_TEST_SUITE_P(Numbers, Animation,
                         ::testing::Values(AnimCase{1, "shake", 0.52}, AnimCase{2, "zoom out-in", 1.04},
                                           AnimCase{3, "zoom in-out", 1.04}, AnimCase{4, "move up", 1.04},
                                           AnimCase{0, "shake", 0.52}, AnimCase{5, "shake", 0.52}),
                         [](const auto& i) { return "Number" + std::to_string(i.param.animNo); });

TEST_F(TouchAnimationTest, ATouchWhileAnimatingIsIgnored) {
  ObjectTouchAnimation* anim = Picture();
  SceneObject* o = anim->gameObject();
  TapObject("apple");
  ASSERT_FALSE(anim->touch);
  RunFor(0.4);
  Tap({1.5f, -1.5f, 0});  // inside the collider wherever the picture has moved to
  Watch(anim);
  ASSERT_TRUE(anim->touch);
  // A second animation started by that touch would still be running now.
  ExpectAtRest(o);
  RunFor(1.2);
  EXPECT_TRUE(anim->touch);
  ExpectAtRest(o);

  TapObject("apple");
  EXPECT_FALSE(anim->touch) << "the first touch after the end starts the next one";
}

TEST_F(TouchAnimationTest, TouchesPickAllFourAnimationsAtRandom) {
  ObjectTouchAnimation* anim = Picture();
  std::set<std::string> kinds;
  // If the four were equally likely, 24 touches would miss a given one with a chance of about
  // 0.001. Each round watches to the end, as a touch before that would be ignored.
  for (int i = 0; i < 24; ++i) {
    TapObject("apple");
    ASSERT_FALSE(anim->touch);
    kinds.insert(Watch(anim).Kind());
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"move up", "shake", "zoom in-out", "zoom out-in"}));
}

TEST_F(TouchAnimationTest, ZoomOutInDrawsBeyondTheMaskOnlyWhileEnlarged) {
  backend.keepDrawList = true;
  ObjectTouchAnimation* anim = Picture();
  auto* r = anim->GetComponent<SpriteRenderer>();
  // Looks the picture up by its sprite, which differs from the frame's. A picture that is not
  // drawn must fail outright, because the false returned here would otherwise satisfy the
  // unclipped check.
  auto clipped = [&] {
    for (const auto& it : backend.last.items) {
      if (it.sprite == r->sprite) return it.clip;
    }
    ADD_FAILURE() << "picture not drawn";
    return false;
  };
  Step();
  EXPECT_TRUE(clipped());
  anim->AnimateObject(2);
  // About the middle of the 1.04 seconds, when the picture is enlarged.
  RunFor(0.5);
  EXPECT_FALSE(clipped());
  Watch(anim);
  // One more frame, so that the list being read was drawn after the animation had ended.
  Step();
  EXPECT_TRUE(clipped());
}

TEST_F(TouchAnimationTest, MoveUpOffsetsAreInTheParentsUnits) {
  Boot();
  SceneObject* board = NewObject("board");
  board->localScale = {0.5f, 0.5f, 1};
  SceneObject* o = NewObject("pear", board);
  o->localPosition = {2, 3, 0};
  auto* anim = o->AddComponent<ObjectTouchAnimation>();
  Step();
  anim->AnimateObject(4);
  float top = 0;
  while (!anim->touch) {
    Step();
    top = std::max(top, o->position().y);
  }
  // The offset of 10 is added to the local y of 3 and then halved by the board, giving 6.5. Taken
  // in world units it would reach 11.5 instead.
  EXPECT_NEAR(top, (3 + 10) * 0.5f, 0.3f);
  EXPECT_EQ(o->localPosition, (Vec3{2, 3, 0}));
}

// ---- a press shake ----

TEST_F(TouchAnimationTest, ObjectActionsShakesOnEveryPressEvenDuringAShake) {
  Boot();
  SceneObject* o = NewObject("drum");
  o->localPosition = {-2, 0, 0};
  o->AddComponent<BoxCollider2D>()->size = {2, 2};
  o->AddComponent<ObjectActions>();
  Step();

  TapObject("drum");
  // Each press adds one tween of its own, so the tween count tells how many shakes are running.
  EXPECT_EQ(Tween::Count(o), 1);
  Tap({-2, 0, 0});
  EXPECT_EQ(Tween::Count(o), 2) << "a second press during the shake shakes again";
  float far = 0;
  for (int i = 0; i < 10; ++i) {
    Step();
    // Adding 2 measures the distance from the rest position at x = -2.
    far = std::max(far, std::abs(o->localPosition.x + 2));
  }
  EXPECT_GT(far, 0.f);
  EXPECT_LE(far, 0.2f + 1e-5f);  // two shakes of at most 0.1 on top of each other
  RunFor(0.4);
  EXPECT_EQ(o->localPosition, (Vec3{-2, 0, 0}));
}

// ---- presses only on opaque pixels ----

// Left half of every picture half transparent, right half opaque.
float HalfClear(const Sprite&, float u, float) { return u < 0.5f ? 0.5f : 1.f; }

struct HitCase {
  bool ignoreTransparency;
  float x;  // where the press lands
  bool clicks;
};

class OpaqueHits : public TouchAnimationTest, public ::testing::WithParamInterface<HitCase> {
 protected:
  void TearDown() override {
    // The sampler is set through a free function and not held by the fixture, so it is cleared
    // here to keep later tests from sampling HalfClear.
    SetAlphaSampler(nullptr);
    TouchAnimationTest::TearDown();
  }
};

TEST_P(OpaqueHits, APressCountsOnlyOnFullyOpaquePixels) {
  SetAlphaSampler(HalfClear);
  Boot();
  SceneObject* canvas = NewObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* o = NewObject("Cloud", canvas);
  auto* image = o->AddComponent<UIImage>();
  image->sprite = Assets::AddSprite("cloud", 432, 216);
  int clicks = 0;
  o->AddComponent<Button>()->onClick = [&] { ++clicks; };
  if (GetParam().ignoreTransparency) o->AddComponent<IgnoreTransparency>();
  Step();
  // With a threshold of 1 an alpha of 0.5 is refused and an alpha of 1 accepted.
  if (GetParam().ignoreTransparency) {
    EXPECT_EQ(image->alphaHitTestMinimumThreshold, 1.f);
  }

  // The image is centred on the origin, so x = -1 falls in the half-clear left half and x = 1 in
  // the opaque right half.
  Tap({GetParam().x, 0, 0});
  EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
}

// The last case is the control: without the component the same half-clear spot does click, so the
// refusal comes from IgnoreTransparency.
INSTANTIATE_TEST_SUITE_P(Places, OpaqueHits,
                         ::testing::Values(HitCase{true, -1, false}, HitCase{true, 1, true},
                                           HitCase{false, -1, true}),
                         [](const auto& i) {
                           return std::string(i.param.ignoreTransparency ? "IgnoringTransparency" : "Plain") +
                                  (i.param.x < 0 ? "OnHalfClearPixels" : "OnOpaquePixels");
                         });

// ---- growing in ----

TEST_F(TouchAnimationTest, InitialScalingGrowsFromNothingToTheSceneScale) {
  Boot();
  SceneObject* o = NewObject("sun");
  o->localScale = {2, 3, 1};
  o->AddComponent<InitialScalingOfObjects>();
  // The first frame takes the scene's scale as the goal and drops the object to zero; growth shows
  // only from the second frame.
  Step();
  EXPECT_EQ(o->localScale, Vec3::Zero()) << "from nothing";
  Step();
  EXPECT_GT(o->localScale.x, 0.f);
  EXPECT_LT(o->localScale.x, 2.f);
  // Both axes grow together, so the ratio is already 3 / 2 on the way.
  EXPECT_NEAR(o->localScale.y / o->localScale.x, 1.5f, 1e-3);
  RunFor(0.5);
  EXPECT_EQ(o->localScale, (Vec3{2, 3, 1}));
}

// A framed picture that grows in takes no poke until it has grown: an animation
// started then would come back to the size it had.
TEST_F(TouchAnimationTest, APictureGrowingInTakesNoPokeUntilItHasGrown) {
  ObjectTouchAnimation* anim = Picture();
  SceneObject* o = anim->gameObject();
  o->AddComponent<InitialScalingOfObjects>();
  // Six frames leave the picture partly grown. The two checks below confirm that the tap comes in
  // mid-growth, full size being 0.8.
  Step(6);
  ASSERT_GT(o->localScale.x, 0.2f);
  ASSERT_LT(o->localScale.x, 0.8f);
  Tap({1, -1, 0});
  EXPECT_TRUE(anim->touch) << "an animation began while growing in";
  RunFor(0.6);
  ExpectAtRest(o);
  Tap({1, -1, 0});
  EXPECT_FALSE(anim->touch) << "grown, it plays";
}

}  // namespace
}  // namespace tt::test
