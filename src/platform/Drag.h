#pragma once
// Press, follow, release: what a draggable piece does with the pointer. The piece
// follows the finger that pressed it (or the mouse), at its own depth as the main
// camera sees it, so a second finger on the screen never makes it jump. The
// release reaches the piece's collider wherever the pointer is (the engine's
// press and release hooks), so a drag ends even outside the window.
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

class PointerDrag {
 public:
  // In the press hook: takes the finger whose touch began this frame, else the mouse.
  void Begin();
  // In the release hook.
  void End() { active_ = false; }
  bool active() const { return active_; }
  // The world point under the dragging pointer at the piece's depth; false when
  // there is none (no camera, or the finger is gone).
  bool Follow(const SceneObject* piece, Vec3* world) const;

 private:
  bool active_ = false;
  bool byTouch_ = false;
  int finger_ = 0;
};

}  // namespace tt
