// Calm motion (the settings' "calm"): every shake, the screen's fade and the wrong
// bubble's dart go through one switch, and each of them stops moving with it on.
#include <cmath>
#include <functional>
#include <string>

#include "arithmetic/ArithmeticFixture.h"
#include "core/SettingsStore.h"
#include "effects/Fading.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/Tween.h"

namespace tt::test {
namespace {

class Calm : public ArithmeticFixture {
 protected:
  void TearDown() override {
    Motion::SetCalm(false);
    ArithmeticFixture::TearDown();
  }
};

// Each shake the game uses, with calm off (it moves) and on (it never does).
TEST_F(Calm, NoShakeMovesAnything) {
  Open("addition_scene", "+");
  struct Case {
    const char* name;
    std::function<void(SceneObject*)> shake;
    std::function<float(const SceneObject*)> read;
  };
  const Case cases[] = {
      {"position",
       [](SceneObject* o) {
         Tween::ShakePosition(o, {0.3f, 0.3f, 0}, 0.5f);
       },
       [](const SceneObject* o) { return o->localPosition.x; }},
      {"rotation",
       [](SceneObject* o) {
         Tween::ShakeRotation(o, {0, 0, 10}, 0.5f);
       },
       [](const SceneObject* o) { return o->localRotation; }},
      {"scale",
       [](SceneObject* o) {
         Tween::ShakeScale(o, {0.1f, 0.1f, 0}, 0.5f);
       },
       [](const SceneObject* o) { return o->localScale.x; }},
  };
  for (const Case& c : cases) {
    for (bool calm : {false, true}) {
      Motion::SetCalm(calm);
      SceneObject* o = NewObject(std::string("shaken ") + c.name);
      const float before = c.read(o);
      c.shake(o);
      bool moved = false;
      for (int f = 0; f < 20; ++f) {
        Step();
        moved = moved || c.read(o) != before;
      }
      EXPECT_EQ(moved, !calm) << c.name << (calm ? ", calm" : "");
      EXPECT_EQ(c.read(o), c.read(o));
      RunFor(0.5);
      EXPECT_FLOAT_EQ(c.read(o), before) << c.name << ": left where it was";
    }
  }
}

// The screen's fade is a cut: clear, or covered, from the next frame.
TEST_F(Calm, TheScreenFadeCuts) {
  Open("addition_scene", "+");
  Motion::SetCalm(true);
  auto* f = NewObject("Fader")->AddComponent<Fading>();
  f->fadeOutTexture = Assets::AddSprite("black", 4, 4);
  f->fadeSpeed = 2;
  Step(2);
  EXPECT_EQ(f->alpha, 0);
  f->BeginFade(1);
  Step();
  EXPECT_EQ(f->alpha, 1);
  Motion::SetCalm(false);
  f->BeginFade(-1);
  Step(2);
  EXPECT_GT(f->alpha, 0.9f) << "and fades again without calm";
}

// A wrong answer, calm: the bubble holds still for its second, in front of the
// others, instead of darting; then drifts as before. The rest of the wrong answer
// (the encouragement) is the same.
TEST_F(Calm, AWrongBubbleHoldsStillInsteadOfDarting) {
  Open("addition_scene", "+");
  SettingsStore::SetCalm(true);
  EXPECT_TRUE(Motion::Calm()) << "the setting reaches the motion at once";
  ASSERT_TRUE(RunUntil([&] { return !narrator()->audio->isPlaying(); }, 10));
  SceneObject* wrong = WrongOption();
  ASSERT_NE(wrong, nullptr);
  auto* body = wrong->GetComponent<Rigidbody2D>();
  ClearAudio();
  ASSERT_TRUE(TapOption(wrong));
  EXPECT_EQ(wrong->GetComponent<SpriteRenderer>()->sortingOrder, 98);
  int still = 0, frames = 0;
  const double end = Time::time() + 0.95;
  while (Time::time() < end) {
    Step();
    ++frames;
    EXPECT_LE(std::abs(body->velocity.x), 2.f);
    EXPECT_LE(std::abs(body->velocity.y), 2.f);
    still += body->velocity.x == 0 && body->velocity.y == 0;
  }
  EXPECT_GE(still, frames - 3) << "only a drift's turn shows, for a frame";
  EXPECT_NE(Kinds().find("encourage"), std::string::npos)
      << "the wrong answer is still answered: " << Kinds();
  EXPECT_EQ(Tween::Count(wrong), 0);
  RunFor(1.0);
  EXPECT_FALSE(body->velocity.x == 0 && body->velocity.y == 0) << "it drifts again";
}

}  // namespace
}  // namespace tt::test
