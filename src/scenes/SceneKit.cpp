#include "scenes/SceneKit.h"

#include <algorithm>

#include "core/MenuController.h"
#include "platform/Log.h"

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
  cam->AddComponent<Camera>();
  return cam;
}

SceneObject* Background(const std::string& picture) {
  const Sprite* s = Pic(picture);
  SceneObject* bg = SpriteObject("Background", s, {0, 0, 5}, -100);
  if (s) {
    Vec2 size = s->size();
    // Wide enough for 21:9, tall enough for 10 units; proportions kept.
    float k = std::max(10.f * 21.f / 9.f / size.x, 10.f / size.y);
    bg->localScale = {k, k, 1};
  }
  return bg;
}

SceneObject* SpriteObject(const std::string& name, const Sprite* sprite, Vec3 pos, int order, SceneObject* parent) {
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

UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, Vec3 pos, float size, Color color,
              bool bold) {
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
  return b;
}

MenuController* Navigation(SceneObject* parent) {
  return NewObject("MenuController", parent)->AddComponent<MenuController>();
}

Button* HomeButton(SceneObject* canvas, MenuController* menu) {
  Ref<MenuController> m(menu);
  return ImageButton(canvas, "HomeButton", Pic("btn_home"), {-kHalfWidth43 + 0.8f, 4.2f, 0}, {1.3f, 1.3f}, [m] {
    if (MenuController* mc = m.get()) mc->HomeButtonClicked();
  });
}

}  // namespace tt::kit
