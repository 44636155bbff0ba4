#pragma once
// One of the quiz's four options: dragged by the finger or the mouse, dropped on
// the question mark or sent home. Tapped, it is chosen, and a tap on the question
// mark then sends it there to be judged the same way.
#include "core/TapChoice.h"
#include "platform/Drag.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

class MultiplicationController;

class MultiplicationDraggable : public TapPiece {
 public:
  static constexpr float kDropDistance = 1.75f;
  static constexpr int kRestOrder = 1, kDragOrder = 3;  // background; the label is one above

  Ref<MultiplicationController> controller;
  Ref<SceneObject> target;
  Ref<TextMesh> textMesh;
  Ref<SpriteRenderer> bgRenderer;
  bool clicked = false;
  Vec3 initialPosition{};
  Vec3 currentPos{};

  void Start() override;
  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  void Lifted(bool up) override;
  void PlaceOn(SceneObject* place) override;

 private:
  void SetOrders(int bg);
  void ReturnHome();
  // Judged where it is now, as when let go there.
  void Drop();
  PointerDrag drag_;
  Vec3 pressedAt_{};
  TweenRef home_;
};

}  // namespace tt
