/*
 * Tracks one press from Begin to End, tied to a single finger or to the mouse, and gives its place
 * in the world through the main camera.
 */
#include "platform/Drag.h"

#include "platform/Camera.h"
#include "platform/Input.h"

namespace tt {

void PointerDrag::Begin() {
  active_ = true;
  byTouch_ = false;
  moved_ = false;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began) {
      byTouch_ = true;
      finger_ = t.fingerId;
      from_ = {t.position.x, t.position.y, 0};
      return;
    }
  }
  // No touch began this frame, so the press belongs to the mouse.
  from_ = Input::mousePosition();
}

bool PointerDrag::Pointer(Vec3* screen) const {
  if (!byTouch_) {
    *screen = Input::mousePosition();
    return true;
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId != finger_) continue;
    *screen = {t.position.x, t.position.y, 0};
    return true;
  }
  // The finger is gone; there is no fall back to the mouse, which would make the piece jump.
  return false;
}

bool PointerDrag::Follow(const SceneObject* piece, Vec3* world) const {
  Camera* cam = Camera::main();
  if (!active_ || !cam || !piece) return false;
  Vec3 screen;
  if (!Pointer(&screen)) return false;
  screen.z = cam->WorldToScreenPoint(piece->position()).z;
  *world = cam->ScreenToWorldPoint(screen);
  return true;
}

bool PointerDrag::Moved() {
  Camera* cam = Camera::main();
  Vec3 screen;
  // Once true, the answer holds until the next Begin, even if the pointer returns or is lost.
  if (moved_ || !active_ || !cam || !Pointer(&screen)) return moved_;
  // Measured in the world, so the slop is the same share of any screen.
  Vec3 a = cam->ScreenToWorldPoint(from_), b = cam->ScreenToWorldPoint(screen);
  // Depth is left out, so only movement across the view counts.
  a.z = b.z = 0;
  moved_ = Vec3::Distance(a, b) > kTapSlop;
  return moved_;
}

}  // namespace tt
