#include "effects/FadeinText.h"

#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Render.h"

namespace tt {

namespace {
TextBase* Target(const SceneObject* o) {
  if (o->name == "Title") return o->GetComponent<UIText>();
  return o->GetComponent<TextMesh>();
}
}  // namespace

void FadeinText::Start() {
  if (!Target(gameObject())) {
    LogError("FadeinText on '" + gameObject()->name + "' has no " +
             (gameObject()->name == "Title" ? "UI text" : "world text") + " to fade");
    return;
  }
  StartRoutine(setAlpha());
}

Routine FadeinText::setAlpha() {
  Ref<TextBase> text = Target(gameObject());
  for (int i = 0; i <= 10; ++i) {
    Color c = text->color;
    text->color = {c.r, c.g, c.b, i * 0.1f};
    co_await Wait(0.02);
  }
}

}  // namespace tt
