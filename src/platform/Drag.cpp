#include "platform/Drag.h"

#include "platform/Camera.h"
#include "platform/Input.h"

namespace tt {

void PointerDrag::Begin() {
  active_ = true;
  byTouch_ = false;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began) {
      byTouch_ = true;
      finger_ = t.fingerId;
      return;
    }
  }
}

bool PointerDrag::Follow(const SceneObject* piece, Vec3* world) const {
  Camera* cam = Camera::main();
  if (!active_ || !cam || !piece) return false;
  Vec3 screen;
  if (byTouch_) {
    bool found = false;
    for (int i = 0; i < Input::touchCount() && !found; ++i) {
      Touch t = Input::GetTouch(i);
      if (t.fingerId != finger_) continue;
      screen = {t.position.x, t.position.y, 0};
      found = true;
    }
    if (!found) return false;
  } else {
    screen = Input::mousePosition();
  }
  screen.z = cam->WorldToScreenPoint(piece->position()).z;
  *world = cam->ScreenToWorldPoint(screen);
  return true;
}

}  // namespace tt
