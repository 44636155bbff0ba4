#include "effects/FadeInUIElement.h"

#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Render.h"

namespace tt {

void FadeInUIElement::Start() {
  if (!GetComponent<UIImage>()) {
    LogError("FadeInUIElement on '" + gameObject()->name + "' has no UI image to fade");
    return;
  }
  StartRoutine(setAlpha());
}

Routine FadeInUIElement::setAlpha() {
  Ref<UIImage> image = GetComponent<UIImage>();
  for (int i = 0; i <= 10; ++i) {
    Color c = image->color;
    image->color = {c.r, c.g, c.b, i * 0.1f};
    co_await Wait(0.02);
  }
}

}  // namespace tt
