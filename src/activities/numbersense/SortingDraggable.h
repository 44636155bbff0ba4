#pragma once
// A numbered tile of the ordering activity: follows the finger, snaps onto its
// own place, or goes home.
#include "platform/Drag.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

class SortingDraggable : public Component {
 public:
  Ref<TextMesh> textMesh;
  bool clicked = false;
  Vec3 initialPos{};
  Ref<SceneObject> go;

  void Awake() override;
  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;

  // The place ("…slot") whose 3D collider lies within 1 of pos, nearest first.
  static SceneObject* FindAt(Vec3 pos);
  // A place belongs to a tile when its name is the tile's and five more characters.
  static bool IsPlaceOf(const SceneObject* place, const SceneObject* tile);

 private:
  void DisableSlot();
  void SetOrders(int sprite, int label);
  PointerDrag drag_;
  TweenRef home_;
};

}  // namespace tt
