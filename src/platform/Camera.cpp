/*
 * Keeps the screen's size and density and converts points between world, screen and viewport for
 * an orthographic camera. The screen state is shared by all cameras, so a resize changes every
 * conversion at once with nothing to refresh. Conversions go through halfHeight, and the viewport
 * ones are built on the screen ones.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <vector>

namespace tt {

namespace {
int screenW = 1920, screenH = 1080;
uint64_t screenChanges = 0;
float screenPpi = 0;
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

int Screen::width() { return screenW; }
int Screen::height() { return screenH; }
void Screen::SetSize(int w, int h) {
  // At least one pixel each way, since aspect divides by the height.
  w = std::max(1, w);
  h = std::max(1, h);
  if (w == screenW && h == screenH) return;
  screenW = w;
  screenH = h;
  ++screenChanges;
}
uint64_t Screen::changes() { return screenChanges; }
float Screen::pixelsPerInch() { return screenPpi; }
void Screen::SetPixelsPerInch(float ppi) {
  // Written as a negated test so that NaN also becomes 0, not known.
  if (!(ppi > 0) || ppi > 10000) ppi = 0;
  if (ppi == screenPpi) return;
  screenPpi = ppi;
  ++screenChanges;
}
// 1080 pixels at 400 to the inch are 2.7 inches, or 68.58 mm, which small() counts as a phone.
float Screen::heightMm() { return screenPpi > 0 ? screenH / screenPpi * 25.4f : 0; }
bool Screen::small() {
  const float mm = heightMm();
  return mm > 0 && mm < kSmallBelowMm;
}

void Camera::OnAttach() { Cameras().push_back(this); }
void Camera::OnDetach() { std::erase(Cameras(), this); }

// Cameras are tried in the order they were attached.
Camera* Camera::main() {
  for (Camera* c : Cameras()) {
    if (c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

float Camera::aspect() const { return static_cast<float>(screenW) / static_cast<float>(screenH); }

// With size 5 and a kept half width of 8, a 1920x1080 screen needs 4.5 and stays at 5, while
// 1024x768 needs 6 and grows to 6.
float Camera::halfHeight() const {
  return keptHalfWidth > 0 ? std::max(orthographicSize, keptHalfWidth / aspect()) : orthographicSize;
}

namespace {
// At half height 5 on 1080 pixels this is 108.
float PixelsPerUnit(const Camera& c) { return screenH / (2 * c.halfHeight()); }
}  // namespace

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  Vec3 c = gameObject()->position();
  float ppu = PixelsPerUnit(*this);
  return {(w.x - c.x) * ppu + screenW * 0.5f, (w.y - c.y) * ppu + screenH * 0.5f, w.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  Vec3 c = gameObject()->position();
  float ppu = PixelsPerUnit(*this);
  return {(s.x - screenW * 0.5f) / ppu + c.x, (s.y - screenH * 0.5f) / ppu + c.y, c.z + s.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  return {s.x / static_cast<float>(screenW), s.y / static_cast<float>(screenH), s.z};
}
Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  return {v.x * static_cast<float>(screenW), v.y * static_cast<float>(screenH), v.z};
}
Vec3 Camera::WorldToViewportPoint(Vec3 w) const { return ScreenToViewportPoint(WorldToScreenPoint(w)); }
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }

Rect Camera::viewRect() const {
  Vec3 c = gameObject()->position();
  float h = 2 * halfHeight(), w = h * aspect();
  return {c.x - w / 2, c.y - h / 2, w, h};
}

}  // namespace tt
