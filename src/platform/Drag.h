#pragma once
// Press, follow, release: what a draggable piece does with the pointer. The piece
// follows the finger that pressed it (or the mouse), at its own depth as the main
// camera sees it, so a second finger on the screen never makes it jump. The
// release reaches the piece's collider wherever the pointer is (the engine's
// press and release hooks), so a drag ends even outside the window. A press that
// never goes further than the tap slop from where it began is a tap, not a drag: a
// finger that wobbles a little while tapping still taps.
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

class PointerDrag {
 public:
  // World units (a tenth of the screen's height is one): about 27 pixels at 1080.
  static constexpr float kTapSlop = 0.25f;

  // In the press hook: takes the finger whose touch began this frame, else the mouse.
  void Begin();
  // In the release hook.
  void End() { active_ = false; }
  bool active() const { return active_; }
  // The world point under the dragging pointer at the piece's depth; false when
  // there is none (no camera, or the finger is gone).
  bool Follow(const SceneObject* piece, Vec3* world) const;
  // The press has gone further than the tap slop from where it began, now or at any
  // moment it was asked since; call it every frame while held and at the release.
  bool Moved();

 private:
  bool Pointer(Vec3* screen) const;
  bool active_ = false;
  bool moved_ = false;
  Vec3 from_{};  // where the press began, on the screen
  bool byTouch_ = false;
  int finger_ = 0;
};

}  // namespace tt
