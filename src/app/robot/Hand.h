#pragma once
// The robots' hand: presses, moves and releases at screen pixels through the
// backend's input queue, as a finger or the mouse would, each at its moment of
// game time. Where to touch comes from the scene graph (core/Look.h).
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "app/robot/Robot.h"
#include "core/Look.h"
#include "platform/Input.h"

namespace tt {

namespace robot {

using Inject = std::function<void(const PointerEvent&)>;

// Seconds of game time the robots count in (unscaled, like a child's).
double Now();
// The eyes the robots share with the activities' looks.
using look::Control;
using look::InView;
using look::Reaches;
using look::ScreenOf;
using look::UnderUI;
using look::WorldOf;

// A press and the same finger's release never go out in one frame.
class Hand {
 public:
  Hand(Inject inject, bool touch) : inject_(std::move(inject)), touch_(touch) {}
  // Asked before a press or move goes out: a refused press drops the finger's
  // gesture, a refused move lets the finger go where it was.
  std::function<bool(Vec2 px)> allow;
  long refused() const { return refused_; }
  void Press(int finger, Vec2 px, double at);
  void Move(int finger, Vec2 px, double at);
  void Release(int finger, Vec2 px, double at);
  // A tap at a world point: press after `after` seconds, release hold seconds later
  // (at least a frame).
  void Tap(Vec3 world, double hold = 0.05, double after = 0);
  // Press at from, move there over seconds as a finger does, release at to.
  void Drag(Vec3 from, Vec3 to, double seconds = 0.4);
  // Sends what is due; once a frame, before the frame runs.
  void Tick();
  bool busy() const {
    return !queue_.empty() || !down_.empty() || keyTap_.active || !keyQueue_.empty() || Now() < settleUntil_;
  }
  bool isDown(int finger) const;
  // Where a finger that is down is now.
  std::vector<std::pair<int, Vec2>> fingersDown() const;
  // Lets a finger go at once, dropping the rest of its gesture.
  void LetGo(int finger);
  bool touch() const { return touch_; }
  // Presses that went further than a tap may (PointerDrag::kTapSlop) before their
  // release: every drag, and a tap that slid.
  long slid() const { return slid_; }

  // Taps by keys or a switch: the arrows to the thing, then Enter (or the switch when
  // the scan is there; with two, the step switch until it is there, then the choose
  // switch); a tap asked for while one is on its way waits its turn.
  void SetInput(RobotInput input) { input_ = input; }
  RobotInput input() const { return input_; }
  bool keyed() const {
    return input_ == RobotInput::Keys || input_ == RobotInput::Switch || input_ == RobotInput::Switch2;
  }
  long keysSent() const { return keysSent_; }
  double lastChooseAt() const { return chosenAt_; }     // when Enter (or the switch) last touched
  long pointerFallbacks() const { return fallbacks_; }  // taps on no thing the keys reach
  long dragsByPointer() const { return drags_; }
  long keyTapsDropped() const { return dropped_; }  // the thing went before it was reached

 private:
  struct Planned {
    PointerEvent::Type kind;  // as a touch; the mouse's kind is chosen when sent
    int finger;
    Vec2 px;
    double at;
    uint64_t seq;
  };
  void Send(const Planned& p);
  void SendKey(Key k);
  void KeyTick();
  bool StartKeyTap(Vec3 world);
  // A tap by keys on its way: the thing, and how the way there goes.
  struct KeyTap {
    bool active = false;
    Ref<SceneObject> target;
    double since = 0, nextKey = 0;
    float bestDistance = 1e9f;
    int noCloser = 0, steps = 0;
    bool tabbing = false;  // the arrows went round: Tab goes through every thing
  } keyTap_;
  std::deque<Vec3> keyQueue_;
  RobotInput input_ = RobotInput::Pointer;
  double settleUntil_ = 0;
  double chosenAt_ = 0;  // the press a key made goes through before the next move
  long keysSent_ = 0, fallbacks_ = 0, drags_ = 0, dropped_ = 0;
  Inject inject_;
  bool touch_;
  std::vector<Planned> queue_;
  std::vector<std::pair<int, Vec2>> down_;
  // Where each finger that is down was pressed, and whether it has slid yet.
  struct Pressed {
    int finger;
    Vec2 from;
    bool slid;
  };
  std::vector<Pressed> pressed_;
  long slid_ = 0;
  uint64_t seq_ = 0;
  long refused_ = 0;
};

}  // namespace robot

// What a robot shares with the program's frame loop.
using robot::Inject;

}  // namespace tt
