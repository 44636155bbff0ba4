#pragma once
// The key highlight: the arrow keys, Tab and a switch move it between the things a
// child can touch, Enter or Space touches the one it is on (the same press and
// release a pointer makes there), and with switch scanning it steps by itself.
//
// The things are found each frame: every active object with an enabled collider (flat or a box)
// and every interactable button or toggle, each only where a press would reach it
// (a dialog's panel hides what lies behind it, so the highlight stays in the dialog).
// A Focusable on an object adds it (a thing the search misses) or leaves it out
// (decoration). Reading order: rows from the top, left to right within a row.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

struct Sprite;

class Focusable : public Component {
 public:
  TT_COPYABLE(Focusable)
  Focusable() { SetReceivesFrames(false); }
  bool include = true;  // false: never highlighted
  // Where it is, about the object's position (world units); zero: its collider's,
  // control's or sprite's own rectangle.
  Vec2 size{0, 0};
  // What it says when the highlight comes to it, for a thing whose touch only speaks.
  std::function<void()> said;
  void OnFocus() override {
    if (said) said();
  }
};

// One thing the highlight can be on.
struct FocusThing {
  Ref<SceneObject> object;
  Rect bounds;  // world units
  Vec2 press;   // world point a press reaches it at
};

// Switch scanning: 0 off, 1 one switch (steps by itself every interval; Space or
// Enter chooses), 2 two switches (Space or Tab steps, Enter chooses).
struct ScanSettings {
  int mode = 0;
  float interval = 1.5f;  // seconds between automatic steps
};

struct Focus {
  // The things a key reaches now, in reading order.
  static std::vector<FocusThing> Things();
  // The thing a pointer press at this world point would reach, if it is one.
  static SceneObject* ThingAt(Vec2 world);
  // The highlight is shown (a key was used, or scanning is on) and on this object.
  static bool shown();
  static SceneObject* highlighted();
  static Rect highlightBounds();

  // Where the settings come from (read every frame), and a run's own settings
  // that win over them (the robot's switch, tests); mode < 0 ends the override.
  static void SetScanSource(std::function<ScanSettings()> source);
  static void OverrideScanning(ScanSettings s);
  static void EndScanOverride();
  static ScanSettings scanning();
  // Scanning waits while this is true (the narrator speaking).
  static void SetHoldWhile(std::function<bool()> busy);
  // A new question: scanning starts again at the first thing.
  static void RestartScan();
  // The ring's pictures: a plain square and a round dot, tinted; none: no ring.
  static void SetRingPictures(const Sprite* square, const Sprite* dot);

  // Engine side: reads the frame's keys from the backend's events, moves the
  // highlight, and adds the press and release that Enter makes.
  static void Step(std::vector<PointerEvent>& events);
  // Adds the ring to the immediate-mode pass, above everything.
  static void Draw();
  static void Reset();

  // The order and the moves, on rectangles (tests read these too).
  static std::vector<size_t> ReadingOrder(const std::vector<Rect>& things);
  // The thing an arrow key goes to from `from`, or from itself when there is none
  // that way; Tab and BackTab go round in reading order.
  static size_t Move(const std::vector<Rect>& things, size_t from, Key key);
};

}  // namespace tt
