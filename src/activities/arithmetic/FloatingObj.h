#pragma once
// The drifting numbered bubble of the arithmetic activities: drifts slowly inside
// a band of the screen, darts about for a second when chosen wrongly (holds still
// instead while motion is calm).
#include <cstdint>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class FloatingObj : public Component {
 public:
  TT_COPYABLE(FloatingObj)
  // The band, in screen pixels; measured on start and again when the screen
  // changes shape.
  float screenX = 0;
  float screenY = 0;
  float leftMargin = 0;
  float rightMargin = 0;
  float topMargin = 0;
  float bottomMargin = 0;
  // Once chosen, the completion sequences leave the option where it is.
  bool optionSelected = false;
  // Where the scene has free space for its bubbles (world units, for the bubble's
  // centre): when set, it replaces the band, and bubbles keep spacing apart from
  // each other, so none covers the counters, the board, a button or another bubble.
  Rect freeArea;
  float spacing = 1.6f;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void MoveFast();
  void SetAsTouched() { touched = true; }

  float lowestY() const { return bottomMargin - screenY; }
  float highestY() const { return height_ - screenY - topMargin; }
  float leftmostX() const { return screenX - leftMargin; }
  float rightmostX() const { return width_ - screenX - rightMargin; }

 private:
  void SetAsNotTouched() { touched = false; }
  void MeasureBand();
  void KeepInFreeArea();
  void TurnAwayFrom(float nx, float ny);
  Routine MoveIt();
  Routine MoveItFast();
  bool touched = false;
  // The screen size the band was measured at.
  float width_ = 0;
  float height_ = 0;
  uint64_t measuredAt_ = 0;  // Screen::changes()
};

}  // namespace tt
