#include "core/ProgressbarScript.h"

#include <algorithm>

#include "core/StaticArrays.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace tt {

void ProgressbarScript::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  if (SceneObject* bar = progressbar.get()) {
    progressbarScale = bar->localScale;
    bar->SetActive(false);
  }
}

SliderFill* ProgressbarScript::Fill() const {
  Slider* s = slider.get();
  return s ? s->GetComponent<SliderFill>() : nullptr;
}

void ProgressbarScript::ResetProgress() {
  if (SliderFill* f = Fill()) f->ValueChange();
  SceneObject* bar = progressbar.get();
  if (!bar) return;
  bar->localScale = progressbarScale;
  bar->SetActive(true);
  // Takes over from a hide still running, so the bar ends up shown.
  Tween::ScaleFrom(bar, {0, 0, 0}, 1, Ease::OutExpo);
}

void ProgressbarScript::IncrementProgress() {
  if (SliderFill* f = Fill()) f->ValueChange();
}

void ProgressbarScript::HideProgressbar() {
  SceneObject* bar = progressbar.get();
  if (!bar) return;
  Ref<ProgressbarScript> self(this);
  Tween::ScaleTo(bar, {0, 0, 0}, 1, Ease::OutExpo).OnComplete([self] {
    if (ProgressbarScript* p = self.get()) p->DisableProgressbar();
  });
}

void ProgressbarScript::DisableProgressbar() {
  if (SceneObject* bar = progressbar.get()) bar->SetActive(false);
}

void SliderFill::Awake() {
  slider = GetComponent<Slider>();
  if (Slider* s = slider.get()) targetValue = curValue = s->value();
}

void SliderFill::ValueChange() {
  enableStar = true;
  targetValue = static_cast<float>(StaticArrays::gameNo);
}

void SliderFill::Update() {
  float t = std::clamp(Time::deltaTime() * fillSpeed, 0.f, 1.f);
  curValue = curValue + (targetValue - curValue) * t;
  if (Slider* s = slider.get()) s->SetValue(curValue);
  if (enableStar && targetValue - curValue <= 0.05f) {
    enableStar = false;
    OnValueChanged(static_cast<int>(targetValue - 1));
  }
}

void SliderFill::OnValueChanged(int val) {
  auto setImage = [](SceneObject* star, const Sprite* s) {
    if (!star) return;
    if (UIImage* img = star->GetComponent<UIImage>()) img->sprite = s;
  };
  if (val >= 0 && val <= 4 && val < static_cast<int>(stars.size())) {
    SceneObject* star = stars[val].get();
    setImage(star, fullStar);
    if (ParticleSystem* ps = starParticles.get(); ps && star) {
      ps->gameObject()->localPosition = star->localPosition;
      ps->Play();
    }
    return;
  }
  for (auto& s : stars) setImage(s.get(), emptyStar);
}

}  // namespace tt
