#pragma once
// A touched picture plays one of four short animations, chosen at random, and
// takes no touch until it is done. Needs a collider for presses, and a sprite
// renderer drawn inside a sprite mask for the zoom-out-in.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class ObjectTouchAnimation : public Component {
 public:
  TT_COPYABLE(ObjectTouchAnimation)
  bool touch = true;  // false while an animation runs

  void OnMouseDown() override;
  // 2 zoom out and in, 3 zoom in and out, 4 jump up, anything else a shake.
  void AnimateObject(int animNo);

 private:
  Routine ShakeRoutine();
  Routine ZoomOutInRoutine();
  Routine ZoomInOutRoutine();
  Routine MoveUpRoutine();
};

}  // namespace tt
