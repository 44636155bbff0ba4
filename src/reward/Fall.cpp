/*
 * Starts a fruit moving down, then on a press swaps that motion for a splash, a spin and a timed
 * removal.
 */
#include "reward/Fall.h"

#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

void Fall::Start() {
  if (auto* rb = GetComponent<Rigidbody2D>()) rb->velocity = {0, -3};
}

void Fall::SplashMe() {
  SceneObject* self = gameObject();
  // A child of the fruit, so it goes when the fruit goes.
  if (SceneObject* t = splashEffect.get()) Instantiate(t, self->position(), self);
  if (auto* pc = GetComponent<PolygonCollider2D>()) pc->SetEnabled(false);
  auto* rb = GetComponent<Rigidbody2D>();
  // Stops the fall first, so the stronger gravity set below pulls the fruit down from rest.
  if (rb) rb->velocity = {0, 0};
  if (hitFruit) {
    if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = hitFruit;
  }
  Tween::ShakeScale(self, {0.3f, 0.3f, 0.3f}, 0.2f);
  if (rb) rb->gravityScale = 1.5f;
  // Up to 180 degrees either way over 3 seconds, cut short by the removal at 1.5.
  Tween::RotateBy(self, Random::Range(-0.5f, 0.5f) * 360.f, 3);
  Schedule(1.5, [this] { DestroyMe(); });
}

void Fall::DestroyMe() { tt::Destroy(gameObject()); }

}  // namespace tt
