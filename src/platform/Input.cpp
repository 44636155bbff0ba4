#include "platform/Input.h"

#include <algorithm>

namespace tt {

namespace {
struct State {
  std::vector<Touch> touches;
  Vec2 mouse;
  bool down = false, up = false, held = false;
  bool takenByUI = false;
  std::vector<Key> keys;  // pressed this frame
  // A press and its release that arrive in one frame are split over two frames,
  // so the press is never missed; so are a release and the same finger's next press.
  std::vector<PointerEvent> carry;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  const auto& t = S().touches;
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : Touch{};
}
bool Input::GetMouseButtonDown(int b) { return b == 0 && S().down; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().up; }
bool Input::GetMouseButton(int b) { return b == 0 && S().held; }
Vec3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }

bool Input::AnyKeyDown() { return !S().keys.empty(); }
bool Input::GetKeyDown(Key k) { return std::find(S().keys.begin(), S().keys.end(), k) != S().keys.end(); }

void Input::SetPressTakenByUI(bool taken) { S().takenByUI = taken; }

bool Input::PointerPress(Vec3* screen) {
  if (S().takenByUI) return false;
  if (touchCount() > 0 && GetTouch(0).phase == TouchPhase::Began) {
    Vec2 p = GetTouch(0).position;
    if (screen) *screen = {p.x, p.y, 0};
    return true;
  }
  if (!GetMouseButtonDown(0)) return false;
  if (screen) *screen = mousePosition();
  return true;
}

Vec3 Input::PointerPosition() {
  if (touchCount() == 0) return mousePosition();
  Vec2 p = GetTouch(0).position;
  return {p.x, p.y, 0};
}

bool Input::PointerHeld() {
  if (touchCount() > 0) {
    TouchPhase ph = GetTouch(0).phase;
    if (ph != TouchPhase::Ended && ph != TouchPhase::Canceled) return true;
  }
  return GetMouseButton(0);
}

void Input::BeginFrame(const std::vector<PointerEvent>& incoming) {
  State& s = S();
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : s.touches) t.phase = TouchPhase::Stationary;
  s.down = s.up = false;
  s.takenByUI = false;
  s.keys.clear();
  for (const PointerEvent& e : incoming) {
    if (e.type == PointerEvent::Type::KeyDown) s.keys.push_back(e.key);
  }

  std::vector<PointerEvent> events;
  events.swap(s.carry);
  events.insert(events.end(), incoming.begin(), incoming.end());
  bool mouseBegan = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& e = events[i];
    auto it = std::find_if(s.touches.begin(), s.touches.end(),
                           [&](const Touch& t) { return t.fingerId == e.finger; });
    switch (e.type) {
      case PointerEvent::Type::TouchDown:
        // The same finger again while its last touch is still listed as ended (a
        // quick second tap): the new touch begins next frame, so every tap counts.
        if (it != s.touches.end() && (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled)) {
          s.carry.assign(events.begin() + static_cast<long>(i), events.end());
          return;
        }
        if (it == s.touches.end()) s.touches.push_back({e.finger, TouchPhase::Began, e.position});
        break;
      case PointerEvent::Type::TouchMove:
        // A press is tested where it went down: a move of a touch that began this
        // frame waits for the next one, as its release does.
        if (it != s.touches.end() && it->phase == TouchPhase::Began) {
          s.carry.assign(events.begin() + static_cast<long>(i), events.end());
          return;
        }
        if (it != s.touches.end()) {
          it->position = e.position;
          if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        }
        break;
      case PointerEvent::Type::TouchUp:
        if (it == s.touches.end()) break;
        if (it->phase == TouchPhase::Began) {
          s.carry.assign(events.begin() + static_cast<long>(i), events.end());
          return;
        }
        it->position = e.position;
        it->phase = TouchPhase::Ended;
        break;
      case PointerEvent::Type::MouseDown:
        s.mouse = e.position;
        s.down = s.held = true;
        mouseBegan = true;
        break;
      case PointerEvent::Type::MouseUp:
        if (mouseBegan) {
          s.carry.assign(events.begin() + static_cast<long>(i), events.end());
          return;
        }
        s.mouse = e.position;
        if (s.held) s.up = true;
        s.held = false;
        break;
      case PointerEvent::Type::KeyDown:
        break;  // taken above: keys never wait for the pointer
      case PointerEvent::Type::MouseMove:
        if (mouseBegan) {  // likewise for the mouse
          s.carry.assign(events.begin() + static_cast<long>(i), events.end());
          return;
        }
        s.mouse = e.position;
        break;
    }
  }
}

void Input::Reset() { S() = State{}; }

}  // namespace tt
