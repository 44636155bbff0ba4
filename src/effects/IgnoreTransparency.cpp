#include "effects/IgnoreTransparency.h"

#include "platform/Log.h"
#include "platform/Render.h"

namespace tt {

void IgnoreTransparency::Start() {
  UIImage* image = GetComponent<UIImage>();
  if (!image) {
    LogError("IgnoreTransparency on '" + gameObject()->name + "' has no UI image");
    return;
  }
  image->alphaHitTestMinimumThreshold = 1;
}

}  // namespace tt
