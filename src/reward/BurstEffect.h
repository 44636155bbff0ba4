#pragma once
// The pop and splash effects: a picture that swells and fades, a burst of
// particles, then the effect removes itself.
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class BurstEffect : public Component {
 public:
  TT_COPYABLE(BurstEffect)
  Ref<SpriteRenderer> picture;
  Ref<ParticleSystem> particles;
  float growBy = 1.8f;
  float fadeTime = 0.5f;

  void Start() override;
  void RemapRefs(const CloneMap& m) override {
    picture = m.Map(picture);
    particles = m.Map(particles);
  }
};

}  // namespace tt
