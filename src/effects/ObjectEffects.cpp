#include "effects/ObjectEffects.h"

#include "platform/Tween.h"

namespace tt {

void ObjectEffects::Start() {
  initialScale = gameObject()->localScale;
  if (gameObject()->name == "Title") StartRoutine(ScaleObjects(5));
}

void ObjectEffects::SortingAnimation(int scaleFactorDenominator) {
  StartRoutine(ScaleObjects(scaleFactorDenominator));
}

Routine ObjectEffects::ScaleObjects(int scaleFactorDenominator) {
  SceneObject* o = gameObject();
  const float d = static_cast<float>(scaleFactorDenominator);
  const Vec3 s = o->localScale;
  Vec3 target = s + s / d;
  if (o->name == "Title") {
    // The title pulses bigger, once the scene has settled.
    target = s + s * 2.f / d;
    co_await Wait(0.8);
  }
  Tween::ScaleTo(o, target, 0.6f, Ease::Spring);
  // The way back starts before the way up is over and takes the scale from it.
  co_await Wait(0.5);
  Tween::ScaleTo(o, s, 0.6f, Ease::Spring);
}

void ObjectEffects::ShakeAnimation() {
  SceneObject* o = gameObject();
  Tween::ShakeRotation(o, {0, 0, 10}, 0.5f);
  Tween::ShakeScale(o, {0.1f, 0.1f, 0}, 0.5f);
}

}  // namespace tt
