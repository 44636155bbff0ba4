#include "effects/Fadein.h"

#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Render.h"

namespace tt {

void Fadein::Start() {
  if (!GetComponent<SpriteRenderer>()) {
    LogError("Fadein on '" + gameObject()->name + "' has no sprite renderer to fade");
    return;
  }
  StartRoutine(setAlpha());
}

Routine Fadein::setAlpha() {
  Ref<SpriteRenderer> r = GetComponent<SpriteRenderer>();
  const Color c = r->color;
  const float step = c.a / 10;
  float alpha = 0;
  r->color = {c.r, c.g, c.b, 0};
  for (int i = 0; i < 10; ++i) {
    alpha += step;
    r->color = {c.r, c.g, c.b, alpha};
    co_await Wait(0.02);
  }
}

}  // namespace tt
