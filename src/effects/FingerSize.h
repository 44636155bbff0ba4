#pragma once
// A target a finger can hit on a phone: on a small screen (Screen::small) the UI
// image's hit area and every 2D collider of its object grow round their centre to
// at least leastMm across, in millimetres of that screen; on any other screen they
// are exactly as built. Fitted again whenever the screen changes.
#include <cstdint>

#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

class FingerSize : public Component {
 public:
  TT_COPYABLE(FingerSize)
  float leastMm = 12;

  // World units in mm millimetres on this screen now, 0 on a screen that is not small.
  static float Units(float mm);
  // The hit area a FingerSize of leastMm gives now, world units (0: none grows).
  static float Reach(float leastMm);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Fit();
  void FitColliders();
  float Least() const;
  uint64_t fittedAt_ = ~uint64_t{0};  // Screen::changes() when last fitted
  bool built_ = false;                // the sizes as built were kept
  Vec2 builtImage_{0, 0};
};

}  // namespace tt
