#include "effects/BackgroundResize.h"

#include "platform/Render.h"

namespace tt {

void BackgroundResize::Start() {
  cam = Camera::main();
  Resize();
}

void BackgroundResize::Resize() {
  auto* r = GetComponent<SpriteRenderer>();
  Camera* c = cam.get();
  // Without a picture there is no size to fit; a zero size would scale to infinity.
  if (!r || !r->sprite || !c) return;
  const Vec2 sprite = r->sprite->size();
  if (sprite.x <= 0 || sprite.y <= 0) return;
  const float viewHeight = 2 * c->orthographicSize;
  const float viewWidth = viewHeight * c->aspect();
  gameObject()->localScale = {viewWidth / sprite.x, viewHeight / sprite.y, 1};
}

}  // namespace tt
