#include "reward/Destroy.h"

#include "core/ActivityKit.h"
#include "narration/AudioObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace tt {

void Destroy::Start() {
  if (auto* rb = GetComponent<Rigidbody2D>()) {
    rb->velocity = {0, Random::Range(2.f, 4.1f)};
    rb->gravityScale = -0.025f;  // a slight upward pull
  }
}

void Destroy::OnDestroy() { StopAllRoutines(); }

Routine Destroy::DestroyBalloonRoutine() {
  // The routine runs on the spawner, so the balloon may vanish under it (DestroyAll).
  Ref<SceneObject> self(gameObject());
  Ref<SceneObject> explosion = balloonPopExplosion;
  Vec3 s = self->localScale;
  // Lasts past the pop on purpose; the tween dies with the balloon.
  Tween::ShakeRotation(self.get(), {0, 0, 3}, 100);
  Tween::ScaleTo(self.get(), s * 1.5f, 3);
  co_await Wait(0.7);
  if (!self) co_return;
  Tween::ShakeScale(self.get(), {0.4f, 0.4f, 0.4f}, 0.1f);
  co_await Wait(0.1);
  SceneObject* balloon = self.get();
  if (!balloon) co_return;
  if (AudioObject* n = activity::Narrator()) n->PlayBalloonPopClip();
  if (SceneObject* t = explosion.get())
    Instantiate(t, balloon->position() + Vec3{0, 4, 0}, balloon->parent());
  DestroyNow(balloon);
}

}  // namespace tt
