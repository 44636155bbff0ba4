#include "scenes/SceneKit.h"

#include <algorithm>

#include "core/Activity.h"
#include "core/MenuController.h"
#include "core/Prompter.h"
#include "effects/BackgroundResize.h"
#include "effects/FingerSize.h"
#include "effects/IgnoreTransparency.h"
#include "effects/ObjectTouchAnimation.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace tt::kit {

const Sprite* Pic(const std::string& name) {
  const Sprite* s = Assets::GetSprite(name);
  if (!s) LogError("missing picture '" + name + "'");
  return s;
}

const AudioClip* Clip(const std::string& name) {
  const AudioClip* c = Assets::GetClip(name);
  if (!c) LogError("missing clip '" + name + "'");
  return c;
}

SceneObject* MainCamera() {
  SceneObject* cam = NewObject("Main Camera");
  cam->localPosition = {0, 0, -10};
  // The 4:3 area stays in view however narrow the window.
  cam->AddComponent<Camera>()->keptHalfWidth = kHalfWidth43;
  return cam;
}

SceneObject* Background(const std::string& picture) {
  const Sprite* s = Pic(picture);
  // Stretched per axis to the view: harmless for a plain colour, where the scenery
  // itself keeps its proportions (a round sun stays round at 4:3 and 21:9).
  SceneObject* backdrop = SpriteObject("Backdrop", Pic("overlay"), {0, 0, 6}, -101);
  backdrop->GetComponent<SpriteRenderer>()->color = {0.62f, 0.82f, 0.97f, 1};
  backdrop->AddComponent<BackgroundResize>();
  SceneObject* bg = SpriteObject("Background", s, {0, 0, 5}, -100);
  // Wide enough for 21:9, or a wider screen, tall enough for the view; proportions
  // kept, so what the scenery shows stays the same from 4:3 to 21:9. Fitted again
  // at every change of the window's shape.
  bg->AddComponent<BackgroundResize>()->cover = true;
  return bg;
}

SceneObject* Decoration(const std::string& name, const std::string& picture, Vec3 pos, float scale,
                        Vec2 maskSize, int order, float mm) {
  SceneObject* window = NewObject(name + "Window");
  window->localPosition = pos;
  auto* mask = window->AddComponent<SpriteMask>();
  mask->sprite = Pic("overlay");
  if (mask->sprite) {
    Vec2 px = mask->sprite->size();
    window->localScale = {maskSize.x / px.x, maskSize.y / px.y, 1};
  }
  SceneObject* deco = SpriteObject(name, Pic(picture), pos, order);
  deco->localScale = {scale, scale, 1};
  deco->GetComponent<SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleInsideMask;
  if (const Sprite* sp = deco->GetComponent<SpriteRenderer>()->sprite) {
    deco->AddComponent<BoxCollider>()->size = {sp->size().x, sp->size().y, 1};
  }
  deco->AddComponent<ObjectTouchAnimation>();
  Finger(deco, mm);
  return deco;
}

namespace {
// On a phone the corner buttons go out into the side margins the 4:3 play leaves,
// clear of what is played with; elsewhere they stay in the 4:3 area's corners.
void SideButtons(SceneObject* home, SceneObject* speaker) {
  Ref<SceneObject> h(home), sp(speaker);
  const Vec3 homeAt = home ? home->localPosition : Vec3{},
             speakerAt = speaker ? speaker->localPosition : Vec3{};
  FitToScreen([h, sp, homeAt, speakerAt] {
    const float side = ViewHalfWidth() - 1.0f;
    const bool out = Screen::small() && side > kHalfWidth43 + 1.0f;
    if (SceneObject* o = h.get()) o->localPosition = out ? Vec3{-side, homeAt.y, homeAt.z} : homeAt;
    if (SceneObject* o = sp.get()) o->localPosition = out ? Vec3{side, speakerAt.y, speakerAt.z} : speakerAt;
  });
}
}  // namespace

Surroundings ActivitySurroundings(const std::string& background) {
  SceneObject* cam = MainCamera();
  Background(background);
  MenuController* menu = Navigation();
  SceneObject* canvas = UICanvas("Canvas", 10);
  HomeButton(canvas, menu);
  // The scene being built is already the active one.
  if (ActivityOfScene(SceneManager::activeSceneName())) {
    NewObject("Prompter")->AddComponent<Prompter>();
    Ref<MenuController> m(menu);
    Button* speaker =
        ImageButton(canvas, "SpeakerButton", Pic("btn_speaker"), {5.8f, 4.2f, 0}, {1.3f, 1.3f}, [m] {
          if (MenuController* mc = m.get()) mc->PlayInstruction();
        });
    speaker->gameObject()->AddComponent<IgnoreTransparency>();
    Finger(speaker->gameObject());
    SideButtons(canvas->Find("HomeButton"), speaker->gameObject());
  }
  return {cam, menu, canvas};
}

SceneObject* SpriteObject(const std::string& name, const Sprite* sprite, Vec3 pos, int order,
                          SceneObject* parent) {
  SceneObject* o = NewObject(name, parent);
  o->localPosition = pos;
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  r->sortingOrder = order;
  return o;
}

TextMesh* Text(const std::string& name, const std::string& text, Vec3 pos, float size, Color color, int order,
               SceneObject* parent) {
  SceneObject* o = NewObject(name, parent);
  o->localPosition = pos;
  auto* t = o->AddComponent<TextMesh>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->sortingOrder = order;
  t->bold = true;
  return t;
}

SceneObject* UICanvas(const std::string& name, int order) {
  SceneObject* o = NewObject(name);
  o->AddComponent<Canvas>()->sortingOrder = order;
  return o;
}

UIImage* Image(SceneObject* parent, const std::string& name, const Sprite* sprite, Vec3 pos, Vec2 size) {
  SceneObject* o = NewObject(name, parent);
  o->localPosition = pos;
  auto* img = o->AddComponent<UIImage>();
  img->sprite = sprite;
  img->size = size;
  return img;
}

UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, Vec3 pos, float size,
              Color color, bool bold) {
  SceneObject* o = NewObject(name, parent);
  o->localPosition = pos;
  auto* t = o->AddComponent<UIText>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  return t;
}

Button* ImageButton(SceneObject* parent, const std::string& name, const Sprite* sprite, Vec3 pos, Vec2 size,
                    std::function<void()> onClick) {
  UIImage* img = Image(parent, name, sprite, pos, size);
  auto* b = img->gameObject()->AddComponent<Button>();
  b->onClick = std::move(onClick);
  Finger(img->gameObject(), kShellMm);
  return b;
}

SceneObject* Finger(SceneObject* o, float mm) {
  if (!o) return o;
  FingerSize* f = o->GetComponent<FingerSize>();
  (f ? f : o->AddComponent<FingerSize>())->leastMm = mm;
  return o;
}

namespace {
struct ScreenFit : Component {
  std::function<void()> fit;
  uint64_t fittedAt = ~uint64_t{0};  // Screen::changes()
  void Update() override {
    if (fittedAt == Screen::changes()) return;
    fittedAt = Screen::changes();
    if (fit) fit();
  }
};
}  // namespace

void FitToScreen(std::function<void()> fit) {
  auto* f = NewObject("ScreenFit")->AddComponent<ScreenFit>();
  f->fit = std::move(fit);
  f->fittedAt = Screen::changes();
  f->fit();
}

float ViewHalfWidth() {
  // As MainCamera's view, which a scene being built may not have running yet.
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  return std::max(5.f, kHalfWidth43 / aspect) * aspect;
}

MenuController* Navigation(SceneObject* parent) {
  return NewObject("MenuController", parent)->AddComponent<MenuController>();
}

Button* HomeButton(SceneObject* canvas, MenuController* menu) {
  Ref<MenuController> m(menu);
  Button* b =
      ImageButton(canvas, "HomeButton", Pic("btn_home"), {-kHalfWidth43 + 0.8f, 4.2f, 0}, {1.3f, 1.3f}, [m] {
        if (MenuController* mc = m.get()) mc->HomeButtonClicked();
      });
  b->gameObject()->AddComponent<IgnoreTransparency>();
  Finger(b->gameObject());
  return b;
}

}  // namespace tt::kit
