#pragma once
// The touch targets of the scene on screen: every pressable control (a button or a
// toggle on a UI image that takes presses) and every active object with an enabled
// collider, each where a press at its centre reaches it, measured across its centre
// and from the nearest other target, in millimetres on a screen of given density.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tt::targets {

// A child's finger: a target in an activity at least 12 mm across, any other at
// least 9 mm, and 2 mm clear of its neighbours (one lying on another is not a
// neighbour: the front one takes the press where they meet).
inline constexpr float kLeastMm = 9, kLeastInPlayMm = 12, kLeastGapMm = 2;

struct Target {
  std::string name;  // the object's path from its root
  Rect area;         // world units, across its centre
  float wMm = 0, hMm = 0;
  float gapMm = -1;     // to the nearest still target not on it; -1 with none
  std::string nearest;  // that target
  std::string on;       // a target this one lies on or under, if any
  // Drifting or flying (a body's velocity): its gap changes from frame to frame.
  bool moving = false;
  // Growing in, going or shaking (a tween on it or above it): not yet its size.
  bool changing = false;
};

// The targets now, for a screen of this many pixels to the inch.
std::vector<Target> Measure(float pixelsPerInch);

}  // namespace tt::targets
