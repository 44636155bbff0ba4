#include "reward/BurstEffect.h"

#include <algorithm>

#include "platform/Tween.h"

namespace tt {

void BurstEffect::Start() {
  float life = fadeTime;
  if (SpriteRenderer* r = picture.get()) {
    SceneObject* o = r->gameObject();
    Tween::ScaleTo(o, o->localScale * growBy, fadeTime, Ease::OutQuad);
    Tween::AlphaTo(r, 0, fadeTime, Ease::InQuad);
  }
  if (ParticleSystem* p = particles.get()) {
    p->Play();
    life = std::max(life, p->lifetime * 1.2f);  // the longest a particle lives
  }
  // Particles live on this object; let the last of them fade first.
  Schedule(life + 0.1, [this] { tt::Destroy(gameObject()); });
}

}  // namespace tt
