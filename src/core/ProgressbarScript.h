#pragma once
// The five-star progress bar of a question set: one instance for the whole run,
// on an object kept alive across scene loads.
#include <vector>

#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class SliderFill;

class ProgressbarScript : public Component {
 public:
  Ref<SceneObject> progressbar;  // the visible root
  Ref<Slider> slider;            // carries the SliderFill
  static inline Vec3 progressbarScale{1, 1, 1};
  static inline Ref<ProgressbarScript> instance;

  void Awake() override;
  void ResetProgress();
  void IncrementProgress();
  void HideProgressbar();

 private:
  void DisableProgressbar();
  SliderFill* Fill() const;
};

class SliderFill : public Component {
 public:
  std::vector<Ref<SceneObject>> stars;  // each with a UIImage
  Ref<ParticleSystem> starParticles;    // may be unset
  const Sprite* emptyStar = nullptr;
  const Sprite* fullStar = nullptr;
  float fillSpeed = 1;
  Ref<Slider> slider;
  float targetValue = 0;
  float curValue = 0;
  bool enableStar = false;

  void Awake() override;
  void Update() override;
  void ValueChange();
  void OnValueChanged(int val);
};

}  // namespace tt
