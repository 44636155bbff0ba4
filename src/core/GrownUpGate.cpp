#include "core/GrownUpGate.h"

#include <algorithm>

#include "core/ActivityKit.h"
#include "narration/AudioObject.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Tween.h"

namespace tt {

void GrownUpGate::Open(std::function<void()> passed) {
  passed_ = std::move(passed);
  if (AudioObject* n = activity::Narrator()) n->PlayDialogDisplayClip();
  gameObject()->SetActive(true);
  if (SceneObject* panel = gameObject()->child(0)) Tween::ScaleFrom(panel, {0, 0, 0}, 0.5f, Ease::OutExpo);
}

void GrownUpGate::Close() {
  passed_ = nullptr;
  gameObject()->SetActive(false);
}

void GrownUpGate::OnEnable() {
  held_ = 0;
  ShowRing();
}

bool GrownUpGate::PointerHeldOnButton() const {
  UIImage* button = holdButton.get();
  Camera* cam = Camera::main();
  if (!button || !cam) return false;
  Vec3 screen;
  if (Input::touchCount() > 0) {
    Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return false;
    screen = {t.position.x, t.position.y, 0};
  } else if (Input::GetMouseButton(0)) {
    screen = Input::mousePosition();
  } else {
    return false;
  }
  Vec3 w = cam->ScreenToWorldPoint(screen);
  return button->HitTest({w.x, w.y});
}

void GrownUpGate::Update() {
  // Unscaled: a paused game must not hold the gate shut, nor a fast one open it.
  float dt = Time::unscaledDeltaTime();
  held_ = PointerHeldOnButton() ? held_ + dt : std::max(0.f, held_ - 2 * dt);
  ShowRing();
  if (held_ < holdSeconds) return;
  std::function<void()> passed = std::move(passed_);
  Close();
  if (passed) passed();
}

void GrownUpGate::ShowRing() {
  const size_t n = ring.size();
  for (size_t k = 0; k < n; ++k) {
    if (UIImage* dot = ring[k].get()) {
      dot->sprite = held_ * static_cast<float>(n) >= holdSeconds * static_cast<float>(k + 1) ? lit : unlit;
    }
  }
}

}  // namespace tt
