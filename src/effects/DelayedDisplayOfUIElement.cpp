#include "effects/DelayedDisplayOfUIElement.h"

#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

void DelayedDisplayOfUIElement::Awake() {
  UIImage* image = GetComponent<UIImage>();
  if (!image) {
    LogError("DelayedDisplayOfUIElement on '" + gameObject()->name + "' has no UI image to show");
    return;
  }
  image->SetEnabled(false);
  StartRoutine(DisplayUIElement());
}

Routine DelayedDisplayOfUIElement::DisplayUIElement() {
  co_await Wait(1);
  Tween::ScaleFrom(gameObject(), Vec3::Zero(), 1, Ease::OutQuad);
  if (UIImage* image = GetComponent<UIImage>()) image->SetEnabled(true);
}

}  // namespace tt
