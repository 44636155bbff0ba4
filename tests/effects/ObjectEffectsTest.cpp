// The pulse, the shake and the rest scale of an emphasised object.
#include <algorithm>
#include <string>

#include "effects/EffectsHarness.h"
#include "effects/ObjectEffects.h"
#include "platform/Tween.h"

namespace tt::test {
namespace {

// Runs pulses and shakes of ObjectEffects over simulated frames and checks that each ends with the
// object back at the scale it had when the effect began. Emphasised makes the object and steps one
// frame, so that the component has started and recorded its rest scale; tests then start an effect
// and either let time run or sample the scale frame by frame with PeakX. The engine is booted
// before any object is made. End scales are compared exactly, peaks only within a band, because
// the easing overshoots.
class ObjectEffectsTest : public EffectsHarness {
 protected:
  ObjectEffects* Emphasised(const std::string& name, Vec3 scale) {
    SceneObject* o = NewObject(name);
    o->localScale = scale;
    auto* fx = o->AddComponent<ObjectEffects>();
    Step();  // started
    return fx;
  }
  // Largest x scale seen while running for the given time.
  float PeakX(SceneObject* o, double seconds) {
    // Starts from the current scale, so an object that never grows returns exactly that; the names
    // that must not pulse rely on it.
    float peak = o->localScale.x;
    // The tiny subtraction keeps rounding in the summed frame times from adding one more frame.
    double end = Engine::Get().unscaledNow + seconds - 1e-9;
    while (Engine::Get().unscaledNow < end) {
      Step();
      peak = std::max(peak, o->localScale.x);
    }
    return peak;
  }
};

struct PulseCase {
  int denominator;
  // The cases follow 1 + 1/denominator: 5 gives 1.2 and 1 gives 2.
  float growth;  // target over rest scale
};

class PulseSize : public ObjectEffectsTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(PulseSize, GrowsToTheTargetAndSpringsBackToTheScaleItHad) {
  Boot();
  const Vec3 rest{0.5f, 0.8f, 1};
  ObjectEffects* fx = Emphasised("number", rest);
  SceneObject* o = fx->gameObject();
  EXPECT_EQ(fx->initialScale, rest);

  fx->SortingAnimation(GetParam().denominator);
  const float target = rest.x * GetParam().growth;
  // Spring easing overshoots a little on the way up.
  float peak = PeakX(o, 0.5);
  EXPECT_GT(peak, target * 0.98f);
  // The allowance is 15 percent of the growth, not of the whole size: for a target of 0.6 from 0.5
  // the peak must stay under 0.615.
  EXPECT_LT(peak, rest.x + (target - rest.x) * 1.15f);
  EXPECT_GT(o->localScale.x, target * 0.95f) << "still near the top when the way back starts";
  EXPECT_NEAR(o->localScale.y / o->localScale.x, rest.y / rest.x, 1e-4) << "grows in proportion";

  RunFor(0.8);
  EXPECT_EQ(o->localScale, rest);
  EXPECT_EQ(fx->initialScale, rest);
  EXPECT_EQ(Tween::Count(o), 0);
}

INSTANTIATE_TEST_SUITE_P(Denominators, PulseSize, ::testing::Values(PulseCase{5, 1.2f}, PulseCase{1, 2.f}),
                         [](const auto& i) { return "Over" + std::to_string(i.param.denominator); });

TEST_F(ObjectEffectsTest, APulseStartedDuringAnotherComesBackToTheEnlargedScale) {
  Boot();
  ObjectEffects* fx = Emphasised("picture", Vec3::One());
  SceneObject* o = fx->gameObject();
  fx->SortingAnimation(5);
  RunFor(0.3);
  // Taken in mid-pulse. The second pulse must return to this scale and not to initialScale, so the
  // check below makes sure the two differ clearly.
  const Vec3 enlarged = o->localScale;
  ASSERT_GT(enlarged.x, 1.1f);

  fx->SortingAnimation(5);
  RunFor(2);
  EXPECT_EQ(o->localScale, enlarged);
  EXPECT_EQ(fx->initialScale, Vec3::One()) << "the rest scale is the one from start";
}

TEST_F(ObjectEffectsTest, RestScaleIsTheScaleAtStart) {
  Boot();
  ObjectEffects* fx = Emphasised("tile", {2, 2, 1});
  fx->gameObject()->localScale = {3, 3, 1};  // moved on later by the scene
  Step();
  EXPECT_EQ(fx->initialScale, (Vec3{2, 2, 1}));
}

struct TitleCase {
  const char* name;
  bool pulses;
};

class TitlePulse : public ObjectEffectsTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitlePulse, OnlyTheExactNameTitlePulsesByItself) {
  Boot();
  const Vec3 rest{1.5f, 1.5f, 1};
  SceneObject* o = Emphasised(GetParam().name, rest)->gameObject();
  RunFor(0.75);
  EXPECT_EQ(o->localScale, rest) << "waits before it pulses";
  float peak = PeakX(o, 0.6);
  if (GetParam().pulses) {
    // With a rest scale of 1.5 the target is 2.1, so the peak must lie between 2.058 and 2.25.
    EXPECT_GT(peak, 1.4f * rest.x * 0.98f);
    EXPECT_LT(peak, 1.5f * rest.x);
  } else {
    EXPECT_EQ(peak, rest.x);
  }
  RunFor(1);
  EXPECT_EQ(o->localScale, rest);
}

INSTANTIATE_TEST_SUITE_P(Names, TitlePulse,
                         ::testing::Values(TitleCase{"Title", true}, TitleCase{"title", false},
                                           TitleCase{"TITLE", false}, TitleCase{"Title ", false},
                                           TitleCase{"SubTitle", false}),
                         [](const auto& i) {
                           return Identifier(i.param.name) + "_" + std::to_string(i.index);
                         });

TEST_F(ObjectEffectsTest, TheTitlesOwnPulseGoesToOnePointFourEvenWhenCalledAgain) {
  Boot();
  ObjectEffects* fx = Emphasised("Title", Vec3::One());
  RunFor(2.5);  // its own pulse is over
  // By the ordinary rule 5 would grow the object to only 1.2, so a peak above 1.37 shows that a
  // title ignores the denominator.
  fx->SortingAnimation(5);
  RunFor(0.75);
  EXPECT_EQ(fx->gameObject()->localScale, Vec3::One()) << "a title always waits first";
  EXPECT_GT(PeakX(fx->gameObject(), 0.6), 1.37f);
}

TEST_F(ObjectEffectsTest, ShakeTremblesAndLeavesRotationAndScaleAtRest) {
  Boot();
  ObjectEffects* fx = Emphasised("picture", {1.2f, 1.2f, 1});
  SceneObject* o = fx->gameObject();
  o->localRotation = 15;
  fx->ShakeAnimation();
  // Latched over all twenty frames, since a single frame of a shake may happen to pass through the
  // rest pose.
  bool rotated = false, scaled = false;
  for (int i = 0; i < 20; ++i) {
    Step();
    rotated = rotated || o->localRotation != 15;
    scaled = scaled || o->localScale.x != 1.2f;
    EXPECT_LE(std::abs(o->localRotation - 15), 10.f);
    EXPECT_LE(std::abs(o->localScale.x - 1.2f), 0.1f + 1e-5f);
    EXPECT_EQ(o->localScale.z, 1.f);
  }
  EXPECT_TRUE(rotated);
  EXPECT_TRUE(scaled);
  RunFor(0.5);
  EXPECT_EQ(o->localRotation, 15);
  EXPECT_EQ(o->localScale, (Vec3{1.2f, 1.2f, 1}));
}

}  // namespace
}  // namespace tt::test
