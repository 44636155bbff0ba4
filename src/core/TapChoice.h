#pragma once
// A tap on a piece, then a tap on its place, does what dragging the piece there
// does: for a child who drags badly, or cannot drag at all. The chosen piece is
// lifted (a little bigger, a glow round it); a tap on it again, or on empty space,
// puts it down; a tap on another piece chooses that one instead. A tap on a place
// flies the chosen piece there, where it is judged as if dropped. A place is an
// object with a collider and a TapPlace, so whatever presses where a pointer would
// (a finger, the mouse, the keys' highlight) reaches it.
#include <functional>

#include "platform/Drag.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

struct Sprite;

// What a draggable piece adds to be chosen by a tap: its press hooks call
// PressBegan, DragBegan and Tapped; it says how it draws lifted and what it does
// on a place.
class TapPiece : public Component {
 public:
  static constexpr float kFlight = 0.2f;  // seconds from its spot to the place tapped
  static constexpr float kLift = 1.12f;   // its size while chosen

  float glowSize = 1.4f;  // the piece's width at rest, world units
  int glowOrder = 1;      // just under the lifted piece
  // The glow's picture, for a piece the plain one does not stand out from; none: the plain one.
  const Sprite* glowPicture = nullptr;
  Vec3 restScale{1, 1, 1};

  bool chosen() const;
  bool flying() const { return flying_; }

  void Awake() override;

  // The chooser's side.
  virtual void Lifted(bool up) { (void)up; }
  // A place was tapped while this piece was chosen: it goes there and is judged.
  virtual void PlaceOn(SceneObject* place) = 0;

 protected:
  // In the press hook: a piece chosen before is put down (this one stays chosen
  // until its release shows a tap or a drag).
  void PressBegan();
  // While held, once the press has gone past the tap slop: a drag, not a choice.
  void DragBegan();
  // The press ended within the slop: this piece is chosen, or put down if it was.
  void Tapped();
  // Flies to `to` over kFlight, then(); presses wait until it is there.
  void FlyTo(Vec3 to, std::function<void()> then);

 private:
  bool flying_ = false;
};

namespace tap {
// The piece chosen in the running scene, or nullptr.
TapPiece* Chosen();
void Choose(TapPiece* piece);
// The chosen piece back to its size and rank, no glow; nothing when none is chosen.
void PutDown();
// A tap on a place: the chosen piece goes there. False when none was chosen.
bool Place(SceneObject* place);
}  // namespace tap

// A place a chosen piece goes to when it is tapped (on an object with a collider).
class TapPlace : public Component {
 public:
  void OnMouseDown() override { press_.Begin(); }
  void OnMouseUp() override;

 private:
  PointerDrag press_;
};

}  // namespace tt
