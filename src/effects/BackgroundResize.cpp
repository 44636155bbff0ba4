#include "effects/BackgroundResize.h"

#include <algorithm>

#include "platform/Render.h"

namespace tt {

void BackgroundResize::Start() {
  cam = Camera::main();
  Resize();
}

void BackgroundResize::Update() {
  if (fittedAt_ != Screen::changes()) Resize();
}

void BackgroundResize::Resize() {
  fittedAt_ = Screen::changes();
  auto* r = GetComponent<SpriteRenderer>();
  Camera* c = cam.get();
  // Without a picture there is no size to fit; a zero size would scale to infinity.
  if (!r || !r->sprite || !c) return;
  const Vec2 sprite = r->sprite->size();
  if (sprite.x <= 0 || sprite.y <= 0) return;
  const float viewHeight = 2 * c->halfHeight();
  const float viewWidth = viewHeight * c->aspect();
  if (cover) {
    // What the scenery shows stays the same from 4:3 to wideAspect; a wider or a
    // narrower (taller) view is still covered.
    const float width = std::max(2 * c->orthographicSize * wideAspect, viewWidth);
    const float k = std::max(width / sprite.x, viewHeight / sprite.y);
    gameObject()->localScale = {k, k, 1};
  } else {
    gameObject()->localScale = {viewWidth / sprite.x, viewHeight / sprite.y, 1};
  }
}

}  // namespace tt
