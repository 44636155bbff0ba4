#pragma once
// The grown-ups' gate in front of everything that leaves the game: press and hold
// the button for two seconds while a ring of stars fills. A child tapping about
// never gets through; a parent does without reading a word. Letting go drains the
// ring again.
#include <functional>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class GrownUpGate : public Component {
 public:
  Ref<UIImage> holdButton;         // what must be held
  std::vector<Ref<UIImage>> ring;  // lit one after another while held
  const Sprite* unlit = nullptr;
  const Sprite* lit = nullptr;
  float holdSeconds = 2;

  // Shows the gate (its own object); passed runs once the button was held long enough.
  void Open(std::function<void()> passed);
  void Close();
  float held() const { return held_; }

  void OnEnable() override;
  void Update() override;

 private:
  bool PointerHeldOnButton() const;
  void ShowRing();
  std::function<void()> passed_;
  float held_ = 0;
};

}  // namespace tt
