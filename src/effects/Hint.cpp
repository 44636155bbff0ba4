#include "effects/Hint.h"

#include "platform/Tween.h"

namespace tt::hint {

void Pulse(SceneObject* o, float grow, float time, float delay) {
  if (!o) return;
  const Vec3 rest = o->localScale;
  Ref<SceneObject> ref(o);
  const float half = time / 2;
  Tween::ScaleTo(o, rest * (1 + grow), half, Ease::OutQuad).SetDelay(delay).OnComplete([ref, rest, half] {
    if (SceneObject* p = ref.get()) Tween::ScaleTo(p, rest, half, Ease::InOutQuad);
  });
}

void PulseInTurn(const std::vector<SceneObject*>& objects, float grow, float span) {
  const float step = objects.size() > 1 ? span / static_cast<float>(objects.size() - 1) : 0;
  for (size_t i = 0; i < objects.size(); ++i) Pulse(objects[i], grow, 0.4f, step * static_cast<float>(i));
}

void Glow(Graphic* g, Color to, float time) {
  if (!g) return;
  const Color rest = g->color;
  Ref<Graphic> ref(g);
  const float half = time / 2;
  Tween::ColorTo(g, to, half, Ease::OutQuad).OnComplete([ref, rest, half] {
    if (Graphic* p = ref.get()) Tween::ColorTo(p, rest, half, Ease::InOutQuad);
  });
}

}  // namespace tt::hint
