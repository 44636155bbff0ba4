#pragma once
// A game controller as keys: the d-pad or left stick are the arrows, A is Enter,
// B is back. A backend reads the controller's state once a frame and feeds it here;
// a direction held repeats, as a held arrow key does.
#include <vector>

#include "platform/Input.h"

namespace tt {

struct PadState {
  bool up = false, down = false, left = false, right = false;
  bool a = false, b = false;
  // The left stick, -1..1 (y up); inside the dead zone it counts for nothing.
  float stickX = 0, stickY = 0;
};

class PadKeys {
 public:
  static constexpr float kDeadZone = 0.5f;
  static constexpr double kFirstRepeat = 0.45, kRepeat = 0.18;  // seconds
  // The keys this state makes at time now (seconds), and whether back was pressed.
  void Read(const PadState& s, double now, std::vector<Key>& keys, bool* back);

 private:
  Key held_ = Key::None;
  double nextRepeat_ = 0;
  bool a_ = false, b_ = false;
};

}  // namespace tt
