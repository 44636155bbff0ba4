/*
 * Turns polled pad states into key presses by comparing each state with the one before, so one
 * PadKeys must see the states in order.
 */
#include "platform/Controller.h"

#include <cmath>

namespace tt {

void PadKeys::Read(const PadState& s, double now, std::vector<Key>& keys, bool* back) {
  // The d-pad first; the stick by its stronger axis, out of the dead zone.
  Key dir = s.up ? Key::Up : s.down ? Key::Down : s.left ? Key::Left : s.right ? Key::Right : Key::None;
  if (dir == Key::None) {
    float ax = std::fabs(s.stickX), ay = std::fabs(s.stickY);
    if (ax >= ay && ax > kDeadZone) dir = s.stickX > 0 ? Key::Right : Key::Left;
    if (ay > ax && ay > kDeadZone) dir = s.stickY > 0 ? Key::Up : Key::Down;
  }
  if (dir != held_) {
    // Letting go stores None, so pressing the same direction again fires at once.
    held_ = dir;
    if (dir != Key::None) {
      keys.push_back(dir);
      // Held from 10.0, a direction repeats from 10.45, then 0.18 after each repeat.
      nextRepeat_ = now + kFirstRepeat;
    }
  } else if (dir != Key::None && now >= nextRepeat_) {
    keys.push_back(dir);
    nextRepeat_ = now + kRepeat;
  }
  if (s.a && !a_) keys.push_back(Key::Enter);
  a_ = s.a;
  if (back) *back = s.b && !b_;
  b_ = s.b;
}

}  // namespace tt
