/*
 * Assembles one picture from sprites, a mask, text, UI controls, particles and sound, and
 * registers it under two scene names. The moving flag adds the tweens, the rocket's frames and the
 * driver's timer; placement is the same either way. Once built, small components carry on: one
 * refits the background, one answers presses and flips the toggle, one draws the corner star.
 */
#include "scenes/DemoScene.h"

#include <algorithm>

#include "narration/Words.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "scenes/SceneKit.h"

namespace tt {

namespace {

using kit::Pic;

// Keeps its sprite covering the camera's view at every window shape, proportions kept.
class CoverView : public Component {
 public:
  TT_COPYABLE(CoverView)
  void LateUpdate() override {
    auto* r = GetComponent<SpriteRenderer>();
    Camera* cam = Camera::main();
    if (!r || !r->sprite || !cam) return;
    Rect view = cam->viewRect();
    Vec2 s = r->sprite->size();
    // The larger ratio covers both directions: a 16 x 9 sprite in a 12 x 9 view gets max(0.75, 1)
    // = 1 and hangs over by two units at each side. The smaller ratio would leave bare strips.
    float k = std::max(view.w / s.x, view.h / s.y);
    gameObject()->localScale = {k, k, 1};
    gameObject()->localPosition = {view.x + view.w / 2, view.y + view.h / 2, 5};
  }
};

// Sparkles and a sound where the screen is pressed; flips the toggle now and then.
class DemoDriver : public Component {
 public:
  TT_COPYABLE(DemoDriver)
  Ref<ParticleSystem> sparkles;
  Ref<AudioSource> sound;
  Ref<Toggle> toggle;
  const AudioClip* clip = nullptr;
  bool moving = true;
  void Update() override {
    Vec3 screen;
    if (Camera* cam = Camera::main(); cam && Input::PointerPress(&screen)) {
      Vec3 w = cam->ScreenToWorldPoint(screen);
      if (ParticleSystem* p = sparkles.get()) {
        p->gameObject()->SetPosition({w.x, w.y, 0});
        p->Play();
      }
      if (AudioSource* a = sound.get()) a->PlayOneShot(clip);
    }
    // Checked after the press, so the still scene answers touches too and only the timer stops.
    if (!moving) return;
    t_ += Time::deltaTime();
    if (t_ >= 1.5f) {
      // Starts again from zero and drops the excess, so a single long frame of 4 s flips the
      // toggle once, not twice.
      t_ = 0;
      if (Toggle* t = toggle.get()) t->SetIsOn(!t->isOn());
    }
  }

 private:
  float t_ = 0;
};

// The immediate-mode pass: a star in the top-right corner, in screen pixels.
class CornerStar : public Component {
 public:
  TT_COPYABLE(CornerStar)
  const Sprite* star = nullptr;
  void OnGUI() override {
    // Both follow the height alone: at 1000 pixels the star is 90 wide with a margin of 27, so its
    // left edge lies 117 in from the right.
    float size = Screen::height() * 0.09f, margin = size * 0.3f;
    // The tint is shared state, so it is set here rather than taken as an earlier draw left it.
    GUI::color = Color::White();
    GUI::DrawTexture({Screen::width() - size - margin, Screen::height() - size - margin, size, size}, star);
  }
};

SceneObject* SpriteAt(const char* name, const Sprite* sprite, Vec3 pos, float scale, int order) {
  SceneObject* o = kit::SpriteObject(name, sprite, pos, order);
  o->localScale = {scale, scale, 1};
  return o;
}

}  // namespace

void BuildDemoScene(bool moving) {
  SceneObject* cam = NewObject("Main Camera");
  cam->localPosition = {0, 0, -10};
  cam->AddComponent<Camera>();

  SceneObject* bg = SpriteAt("Background", Pic("bg_meadow"), {0, 0, 5}, 1, -100);
  // Called by hand so that the sprite is fitted before the first frame's own LateUpdate. The
  // camera has to exist by now, since without one the call returns with nothing changed.
  bg->AddComponent<CoverView>()->LateUpdate();

  SceneObject* title = NewObject("Title");
  title->localPosition = {0, 3.7f, 0};
  auto* tm = title->AddComponent<TextMesh>();
  tm->text = Words::Text("game.title");
  tm->fontSize = 1.3f;
  tm->bold = true;
  tm->color = {0.95f, 0.45f, 0.2f, 1};
  tm->sortingOrder = 10;

  SceneObject* apple = SpriteAt("Apple", Pic("apple"), {-4.2f, 0.8f, 0}, 2, 5);
  // A full turn at even speed ends where it began, so the endless loop shows no jerk.
  if (moving) Tween::RotateBy(apple, 360, 6, Ease::Linear).SetLoops(-1);

  // A lion peeking out of a tile: the part outside the tile's mask is not drawn.
  SpriteAt("Tile", Pic("number_tile"), {0, 0.8f, 1}, 1.8f, 4);
  // Same place, scale and picture as the tile, so the cut follows the tile's edge; move one and
  // the other must move too.
  SceneObject* mask = NewObject("Mask");
  mask->localPosition = {0, 0.8f, 0};
  mask->localScale = {1.8f, 1.8f, 1};
  mask->AddComponent<SpriteMask>()->sprite = Pic("number_tile");
  SceneObject* lion = SpriteAt("Lion", Pic("lion"), {0.9f, 0.2f, 0}, 2.6f, 5);
  lion->GetComponent<SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleInsideMask;

  SceneObject* rocket = SpriteAt("Rocket", Pic("rocket_1"), {4.2f, 0.8f, 0}, 1.2f, 5);
  if (moving) {
    auto* anim = rocket->AddComponent<SpriteAnimation>();
    for (const char* f : {"rocket_1", "rocket_2", "rocket_3", "rocket_4"}) {
      if (const Sprite* s = Pic(f)) anim->frames.push_back(s);
    }
    anim->framesPerSecond = 4;
  }

  SceneObject* canvas = NewObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* numbers = NewObject("Numbers", canvas);
  numbers->localPosition = {0, -2.1f, 0};
  auto* label = numbers->AddComponent<UIText>();
  label->text = "1 2 3";
  label->fontSize = 0.7f;
  label->color = {0.22f, 0.2f, 0.32f, 1};

  UIImage* track = kit::Image(canvas, "Slider", Pic("slider_bg"), {-1, -3.3f, 0}, {6, 0.5f});
  UIImage* fill = kit::Image(track->gameObject(), "Fill", Pic("slider_fill"), {0, 0, 0}, {6, 0.5f});
  // The fill lies over the whole track, so it must let touches through to the slider beneath.
  fill->raycastTarget = false;
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->fill = fill;
  slider->SetValue(0.6f);
  if (moving) {
    // Two seconds up and two back. This takes the slider over from the 0.6 set above, which stays
    // only in the still scene.
    Tween::Value(
        track->gameObject(), 0, 1, 2, [slider](float v) { slider->SetValue(v); }, Ease::InOutSine)
        .SetLoops(-1, LoopType::PingPong);
  }

  UIImage* box = kit::Image(canvas, "Toggle", Pic("toggle_off"), {3.6f, -3.3f, 0}, {1, 1});
  UIImage* check = kit::Image(box->gameObject(), "Checkmark", Pic("toggle_on"), {0, 0, 0}, {1, 1});
  check->raycastTarget = false;
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  toggle->checkmark = check->gameObject();
  toggle->SetIsOn(true, false);

  SceneObject* fx = NewObject("Sparkles");
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->sprite = Pic("sparkle");
  ps->burstCount = 24;
  ps->startColor = {1, 0.95f, 0.5f, 1};
  ps->endColor = {1, 1, 1, 0};
  auto* sound = fx->AddComponent<AudioSource>();

  SceneObject* director = NewObject("Demo");
  auto* d = director->AddComponent<DemoDriver>();
  d->sparkles = ps;
  d->sound = sound;
  d->toggle = toggle;
  d->clip = Assets::GetClip("correct_1");
  d->moving = moving;
  director->AddComponent<CornerStar>()->star = Pic("star_full");
}

void RegisterDemoScene() {
  SceneManager::Register("demo", [] { BuildDemoScene(true); });
  SceneManager::Register("demo_still", [] { BuildDemoScene(false); });
}

}  // namespace tt
