#include "effects/FingerSize.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Render.h"

namespace tt {

float FingerSize::Units(float mm) {
  const Camera* cam = Camera::main();
  if (!Screen::small() || !cam) return 0;
  const float pxPerUnit = static_cast<float>(Screen::height()) / (2 * cam->halfHeight());
  return mm / 25.4f * Screen::pixelsPerInch() / pxPerUnit;
}

// A copy made in a frame is pressable in that frame (its colliders); the image,
// whose least size its scene may set after adding this, from the start.
void FingerSize::Awake() { FitColliders(); }

void FingerSize::Start() { Fit(); }

void FingerSize::Update() {
  if (fittedAt_ != Screen::changes()) Fit();
}

// A little over: a finger is not measured to the hundredth.
float FingerSize::Reach(float leastMm) { return Units(leastMm + 0.3f); }

float FingerSize::Least() const { return Reach(leastMm); }

void FingerSize::FitColliders() {
  const float u = Least();
  for (const auto& c : gameObject()->components()) {
    if (auto* col = dynamic_cast<Collider2D*>(c.get())) col->minHitSize = {u, u};
    if (auto* box = dynamic_cast<BoxCollider*>(c.get())) box->minHitSize = {u, u};
  }
}

void FingerSize::Fit() {
  fittedAt_ = Screen::changes();
  FitColliders();
  UIImage* img = GetComponent<UIImage>();
  if (!img) return;
  if (!built_) {
    built_ = true;
    builtImage_ = img->minHitSize;
  }
  const float u = Least();
  img->minHitSize = u > 0 ? Vec2{std::max(u, builtImage_.x), std::max(u, builtImage_.y)} : builtImage_;
}

}  // namespace tt
