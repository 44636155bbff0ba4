#pragma once
// A numbered tile of the ordering activity: follows the finger, snaps onto its
// own place, or goes home. Tapped, it is chosen, and a tap on a place then sends
// it there to be judged the same way.
#include "core/TapChoice.h"
#include "platform/Drag.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

class SortingDraggable : public TapPiece {
 public:
  Ref<TextMesh> textMesh;
  bool clicked = false;
  Vec3 initialPos{};
  Ref<SceneObject> go;

  void Awake() override;
  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  void Lifted(bool up) override;
  void PlaceOn(SceneObject* place) override;

  // The place ("…slot") whose 3D collider lies within 1 of pos, nearest first.
  static SceneObject* FindAt(Vec3 pos);
  // A place belongs to a tile when its name is the tile's and five more characters.
  static bool IsPlaceOf(const SceneObject* place, const SceneObject* tile);

 private:
  void DisableSlot();
  void SetOrders(int sprite, int label);
  // Judged where it is now, as when let go there.
  void Drop();
  PointerDrag drag_;
  Vec3 pressedAt_{};
  TweenRef home_;
};

}  // namespace tt
