#pragma once
// Pointer input of one frame, filled by the backend before the frame runs.
#include <vector>

#include "platform/Math.h"

namespace tt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;  // pixels from the bottom-left
};

// The keys that move the highlight and touch what it is on (platform/Focus.h);
// a backend turns its keyboard, game controller or switch into these.
enum class Key { None, Up, Down, Left, Right, Tab, BackTab, Enter, Space };

// Raw events a backend queues between frames: the pointer's, and a key pressed.
struct PointerEvent {
  enum class Type { TouchDown, TouchMove, TouchUp, MouseDown, MouseUp, MouseMove, KeyDown } type;
  int finger = 0;
  Vec2 position;        // pixels from the bottom-left
  Key key = Key::None;  // KeyDown only
};

struct Input {
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetMouseButtonDown(int button);  // pressed this frame
  static bool GetMouseButtonUp(int button);    // released this frame
  static bool GetMouseButton(int button);      // held
  static Vec3 mousePosition();

  // The game's pointer press: the first touch in the frame it began, else the left
  // mouse button pressed this frame, whatever the device kind (a desktop may have a
  // touch screen, a tablet a mouse). On a press, screen gets its position (z 0). A
  // press that lands on a screen-space control (a button, a dialog) belongs to that
  // control and is no press here, so tapping the home button never also answers the
  // bubble drifting under it.
  static bool PointerPress(Vec3* screen);
  // The engine marks the frame's press as taken by a control.
  static void SetPressTakenByUI(bool taken);
  // The pointer's position now: the first touch while a finger is down, else the mouse.
  static Vec3 PointerPosition();
  // A finger is down or the left mouse button is held (a drag goes on).
  static bool PointerHeld();

  // A key was pressed this frame (a child is there, as a touch says).
  static bool AnyKeyDown();
  static bool GetKeyDown(Key key);

  // Engine side: applies the queued events as this frame's state.
  static void BeginFrame(const std::vector<PointerEvent>& events);
  static void Reset();
};

}  // namespace tt
