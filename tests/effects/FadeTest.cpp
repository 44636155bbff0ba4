// The stepped fades, the delayed display of a UI image and the screen overlay.
#include <string>
#include <vector>

#include "effects/DelayedDisplayOfUIElement.h"
#include "effects/EffectsHarness.h"
#include "effects/FadeInUIElement.h"
#include "effects/Fadein.h"
#include "effects/FadeinText.h"
#include "effects/Fading.h"

namespace tt::test {
namespace {

using FadeTest = EffectsHarness;

// 0, 0.1, ..., 1: the eleven alphas of a text or UI fade.
std::vector<float> ElevenSteps() {
  std::vector<float> v;
  for (int i = 0; i <= 10; ++i) v.push_back(i * 0.1f);
  return v;
}

void ExpectSteps(const std::vector<float>& seen, const std::vector<float>& want) {
  // Fatal only to this helper: it keeps seen[i] in range, and the calling test carries on after
  // it.
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5) << "step " << i;
}

class SpriteFade : public FadeTest, public ::testing::WithParamInterface<float> {};

// The starting alpha is the target of the fade. From 0.5 the steps are 0.05, 0.1 and so on up to
// 0.5; the first frame already shows the first step, so no 0 is expected in front.
TEST_P(SpriteFade, RisesInTenStepsToTheAlphaItHad) {
  Boot();
  const float start = GetParam();
  SceneObject* o = NewObject("cloud");
  auto* r = o->AddComponent<SpriteRenderer>();
  r->color = {0.2f, 0.4f, 0.6f, start};
  o->AddComponent<Fadein>();

  std::vector<float> seen = AlphaSteps(r, 0.5);
  std::vector<float> want;
  for (int i = 1; i <= 10; ++i) want.push_back(start / 10 * i);
  // All ten steps would be 0, and AlphaSteps drops repeats, so a single value remains.
  if (start == 0) want = {0};  // nothing to show, ever
  ExpectSteps(seen, want);
  EXPECT_NEAR(r->color.a, start, 1e-5);
  EXPECT_EQ(r->color.r, 0.2f);
  EXPECT_EQ(r->color.g, 0.4f);
  EXPECT_EQ(r->color.b, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(StartAlphas, SpriteFade, ::testing::Values(1.f, 0.5f, 0.f), [](const auto& i) {
  return "Alpha" + std::to_string(static_cast<int>(i.param * 100));
});

struct TextCase {
  const char* name;
  bool uiText;  // the UI text fades, not the world text
};

class TextFade : public FadeTest, public ::testing::WithParamInterface<TextCase> {};

// The object's exact name picks the component: "Title" takes the UI text, while "title" and "Title
// " with a trailing space take the world text. Both components are present in every case, so a
// wrong pick shows up as a change in the untouched one.
TEST_P(TextFade, TitleFadesItsUITextAnyOtherNameItsWorldText) {
  Boot();
  SceneObject* o = NewObject(GetParam().name);
  auto* ui = o->AddComponent<UIText>();
  auto* world = o->AddComponent<TextMesh>();
  ui->color = {1, 0.5f, 0, 0.5f};
  world->color = {0, 0.5f, 1, 0.5f};
  o->AddComponent<FadeinText>();

  // The cast gives both branches the common base type, which the conditional operator cannot find
  // from two sibling pointers.
  TextBase* faded = GetParam().uiText ? static_cast<TextBase*>(ui) : world;
  TextBase* untouched = GetParam().uiText ? static_cast<TextBase*>(world) : ui;
  Color before = untouched->color;
  // The scene's alpha of 0.5 plays no part: the text starts at 0 and ends at 1, unlike the sprite
  // fade, which returns to the alpha it had.
  ExpectSteps(AlphaSteps(faded, 0.5), ElevenSteps());
  EXPECT_EQ(faded->color.a, 1.f) << "half transparent in the scene, opaque after";
  EXPECT_EQ(faded->color.g, 0.5f);
  EXPECT_EQ(untouched->color, before);
}

INSTANTIATE_TEST_SUITE_P(Names, TextFade,
                         ::testing::Values(TextCase{"Title", true}, TextCase{"title", false},
                                           TextCase{"Title ", false}, TextCase{"Label", false}),
                         [](const auto& i) {
                           // The index keeps names unique once odd characters become underscores:
                           // "Title " yields Title__2.
                           return Identifier(i.param.name) + "_" + std::to_string(i.index);
                         });

TEST_F(FadeTest, UIImageFadesFromClearToOpaqueInElevenSteps) {
  Boot();
  SceneObject* o = NewObject("Button");
  auto* image = o->AddComponent<UIImage>();
  image->color = {0.3f, 0.6f, 0.9f, 0.4f};
  o->AddComponent<FadeInUIElement>();
  ExpectSteps(AlphaSteps(image, 0.5), ElevenSteps());
  EXPECT_EQ(image->color, (Color{0.3f, 0.6f, 0.9f, 1}));
}

TEST_F(FadeTest, AMissingTargetIsReportedAndNothingRuns) {
  Boot();
  AllowErrorLine("to fade");
  SceneObject* o = NewObject("Title");
  o->AddComponent<TextMesh>()->color.a = 0.5f;  // a title needs its UI text
  o->AddComponent<FadeinText>();
  NewObject("bare")->AddComponent<Fadein>();
  RunFor(0.5);
  EXPECT_EQ(o->GetComponent<TextMesh>()->color.a, 0.5f);
  // One report from each object: the title without UI text and the bare object without a sprite
  // renderer.
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(FadeTest, DelayedImageIsHiddenForASecondThenGrowsToItsOwnScale) {
  Boot();
  SceneObject* o = NewObject("PlayAgain");
  o->localScale = {1.5f, 1.5f, 1};
  auto* image = o->AddComponent<UIImage>();
  o->AddComponent<DelayedDisplayOfUIElement>();
  // Checked before any step, so the image cannot flash up for a frame.
  EXPECT_FALSE(image->enabled()) << "hidden from creation";

  // Stops at 0.95 s and again at 1.05 s, on either side of the one-second delay. The second stop
  // comes early enough in the growth for the scale to be still under 0.5 of its final 1.5.
  RunFor(0.95);
  EXPECT_FALSE(image->enabled());
  RunFor(0.1);
  EXPECT_TRUE(image->enabled());
  EXPECT_LT(o->localScale.x, 0.5f) << "grows from nothing";
  RunFor(1);
  EXPECT_EQ(o->localScale, (Vec3{1.5f, 1.5f, 1}));
}

// ---- the screen overlay ----

class Overlay : public FadeTest {
 protected:
  void SetUp() override {
    FadeTest::SetUp();
    // Drawn searches the items of the last frame, so the backend has to keep them.
    backend.keepDrawList = true;
    texture = Assets::AddSprite("black", 4, 4);
  }
  Fading* Overlaid() {
    Boot();
    auto* f = NewObject("Fader")->AddComponent<Fading>();
    f->fadeOutTexture = texture;
    return f;
  }
  // The overlay in the last frame drawn; fails when it is not there.
  const DrawItem* Drawn() {
    const DrawItem* found = nullptr;
    // The result points into the last frame's list, so callers fetch it again after running
    // further frames.
    for (const auto& it : backend.last.items) {
      if (it.kind == DrawItem::Kind::Overlay && it.sprite == texture) found = &it;
    }
    // Not fatal, since a fatal assertion cannot be used in a function that returns a value;
    // callers that must not go on check for null themselves.
    EXPECT_NE(found, nullptr) << "no overlay drawn";
    return found;
  }
  const Sprite* texture = nullptr;
};

TEST_F(Overlay, StartsOpaqueAndClearsInOneAndAQuarterSecondsOverTheWholeScreen) {
  Fading* f = Overlaid();
  Step();
  const DrawItem* it = Drawn();
  ASSERT_NE(it, nullptr);
  // At 0.8 a second, this leaves room for at most 0.025 s of fading.
  EXPECT_GT(it->color.a, 0.98f);
  EXPECT_EQ(it->screenRect.w, 1920);
  EXPECT_EQ(it->screenRect.h, 1080);
  EXPECT_EQ(it->screenRect.x, 0);
  EXPECT_EQ(it->screenRect.y, 0);

  // The full fade takes 1 / 0.8 = 1.25 s: about 0.04 is left at 1.2 s, and by 1.3 s the alpha has
  // stopped at exactly 0.
  RunFor(1.2);
  EXPECT_GT(f->alpha, 0.f);
  RunFor(0.1);
  EXPECT_EQ(f->alpha, 0.f);
  it = Drawn();
  ASSERT_NE(it, nullptr) << "still drawn when clear";
  EXPECT_EQ(it->color.a, 0.f);
}

TEST_F(Overlay, BeginFadeTowardOpaqueReturnsTheSpeedAndTakesOneAndAQuarterSeconds) {
  Fading* f = Overlaid();
  // Lets the opening fade finish, so the rise measured below starts from 0.
  RunFor(2);
  ASSERT_EQ(f->alpha, 0.f);
  EXPECT_FLOAT_EQ(f->BeginFade(1), 0.8f);
  EXPECT_EQ(f->fadeDir, 1);
  RunFor(1.2);
  EXPECT_LT(f->alpha, 1.f);
  RunFor(0.1);
  EXPECT_EQ(f->alpha, 1.f);
  EXPECT_EQ(Drawn()->color.a, 1.f);
}

TEST_F(Overlay, LevelEndTurnsItOpaque) {
  Fading* f = Overlaid();
  // The overlay starts opaque, so it must clear first for the final 1 to prove anything.
  RunFor(2);
  f->OnLevelEnded();
  RunFor(1.3);
  EXPECT_EQ(f->alpha, 1.f);
}

struct SpeedCase {
  // Alpha change per second.
  float speed;
  // 1 fades toward opaque, -1 toward clear.
  int direction;
};

class OverlayBounds : public Overlay, public ::testing::WithParamInterface<SpeedCase> {};

// Speed 100 covers the remaining 0.5 in 0.005 s, so a frame longer than that would overshoot
// without a clamp. At 0.8 the same distance takes 0.625 s, which the 600 steps are meant to
// outlast.
TEST_P(OverlayBounds, AlphaNeverLeavesZeroToOne) {
  Fading* f = Overlaid();
  f->fadeSpeed = GetParam().speed;
  f->alpha = 0.5f;
  f->BeginFade(GetParam().direction);
  for (int i = 0; i < 600; ++i) {
    Step();
    ASSERT_GE(f->alpha, 0.f);
    ASSERT_LE(f->alpha, 1.f);
  }
  EXPECT_EQ(f->alpha, GetParam().direction > 0 ? 1.f : 0.f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, OverlayBounds,
                         ::testing::Values(SpeedCase{0.8f, 1}, SpeedCase{0.8f, -1}, SpeedCase{100, 1},
                                           SpeedCase{100, -1}),
                         [](const auto& i) {
                           // Multiplied by ten because a test name cannot hold a decimal point:
                           // 0.8 becomes Speed8.
                           return "Speed" + std::to_string(static_cast<int>(i.param.speed * 10)) +
                                  (i.param.direction > 0 ? "ToOpaque" : "ToClear");
                         });

// Something else drawn in the immediate-mode pass at the default depth.
struct Badge : Component {
  const Sprite* picture = nullptr;
  void OnGUI() override { GUI::DrawTexture({10, 10, 50, 50}, picture); }
};

TEST_F(Overlay, CoversOtherImmediateModeDrawing) {
  Boot();
  const Sprite* star = Assets::AddSprite("star", 4, 4);
  auto* f = NewObject("Fader")->AddComponent<Fading>();
  f->fadeOutTexture = texture;
  NewObject("Badge")->AddComponent<Badge>()->picture = star;  // made later, drawn later
  Step(2);
  const auto& items = backend.last.items;
  // Both drawings must be there, or being last would say nothing about covering the badge.
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items.back().sprite, texture) << "the overlay is drawn last, on top";
}

}  // namespace
}  // namespace tt::test
