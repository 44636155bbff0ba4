#pragma once
// One of the three symbols: dragged by the finger, judged when let go near the
// slot, snapped there when right, sent home otherwise. Tapped, it is chosen, and a
// tap on the slot then sends it there to be judged the same way.
#include "core/TapChoice.h"
#include "platform/Drag.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

class MaxMin_Draggable : public TapPiece {
 public:
  Ref<SceneObject> target;  // the slot
  Ref<TextMesh> textMesh;   // reads the symbol: "<", "=" or ">"
  bool drag = false;
  bool snapped = false;
  Vec3 initialPosition{};
  bool isTouchDevice = true;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  void Lifted(bool up) override;
  void PlaceOn(SceneObject* place) override;

  void EnableDrag() { drag = true; }
  void ReloadLevel();

 private:
  void DragMe();
  bool TestCollision(SceneObject* slot) const;
  void SetOrders(int sprite, int label);
  void GoHome();
  // Judged where it is now, as when let go there.
  void Drop();
  PointerDrag pointer_;
  Vec3 pressedAt_{};  // where the press found it
  Vec3 grab_{};       // where the finger holds the symbol, from its centre
  TweenRef home_;     // the spring home, stopped when the finger catches it
};

}  // namespace tt
