#include "effects/ObjectTouchAnimation.h"

#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

// Each 0.5 s tween is given 0.52 s so it has surely finished.
constexpr double kTweenWait = 0.52;

void ObjectTouchAnimation::OnMouseDown() {
  // Not while the picture is still growing in: a zoom would come back to that size.
  if (touch && Tween::Count(gameObject()) == 0) AnimateObject(Random::Range(1, 5));
}

void ObjectTouchAnimation::AnimateObject(int animNo) {
  switch (animNo) {
    case 2:
      StartRoutine(ZoomOutInRoutine());
      break;
    case 3:
      StartRoutine(ZoomInOutRoutine());
      break;
    case 4:
      StartRoutine(MoveUpRoutine());
      break;
    default:
      StartRoutine(ShakeRoutine());
      break;
  }
}

Routine ObjectTouchAnimation::ShakeRoutine() {
  touch = false;
  Tween::ShakeRotation(gameObject(), {0, 0, 10}, 0.5f);
  Tween::ShakeScale(gameObject(), {0.1f, 0.1f, 0}, 0.5f);
  co_await Wait(kTweenWait);
  touch = true;
}

Routine ObjectTouchAnimation::ZoomOutInRoutine() {
  touch = false;
  SceneObject* o = gameObject();
  // Drawn whole while enlarged, beyond the mask that frames it at rest.
  if (auto* r = GetComponent<SpriteRenderer>()) r->maskInteraction = MaskInteraction::None;
  const Vec3 s = o->localScale;
  Tween::ScaleTo(o, s * 2.f, 0.5f, Ease::InOutQuad);
  co_await Wait(kTweenWait);
  Tween::ScaleTo(o, s, 0.5f, Ease::OutBounce);
  co_await Wait(kTweenWait);
  if (auto* r = GetComponent<SpriteRenderer>()) r->maskInteraction = MaskInteraction::VisibleInsideMask;
  touch = true;
}

Routine ObjectTouchAnimation::ZoomInOutRoutine() {
  touch = false;
  SceneObject* o = gameObject();
  const Vec3 s = o->localScale;
  Tween::ScaleTo(o, s * 0.5f, 0.5f, Ease::InOutQuad);
  co_await Wait(kTweenWait);
  Tween::ScaleTo(o, s, 0.5f, Ease::OutBounce);
  co_await Wait(kTweenWait);
  touch = true;
}

Routine ObjectTouchAnimation::MoveUpRoutine() {
  touch = false;
  SceneObject* o = gameObject();
  const Vec3 p = o->localPosition;
  Tween::MoveLocalTo(o, p + Vec3{0, 10, 0}, 0.5f, Ease::OutBounce);
  co_await Wait(kTweenWait);
  // Out at the top, back in from below.
  o->localPosition = {p.x, p.y - 20, p.z};
  Tween::MoveLocalTo(o, p, 0.5f, Ease::Spring);
  co_await Wait(kTweenWait);
  touch = true;
}

}  // namespace tt
