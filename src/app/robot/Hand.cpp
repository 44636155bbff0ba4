#include "app/robot/Hand.h"

#include <algorithm>
#include <cmath>

#include "platform/Drag.h"
#include "platform/Engine.h"
#include "platform/Focus.h"

namespace tt::robot {

double Now() { return Engine::Get().unscaledNow; }

void Hand::Press(int finger, Vec2 px, double at) {
  queue_.push_back({PointerEvent::Type::TouchDown, finger, px, at, seq_++});
}
void Hand::Move(int finger, Vec2 px, double at) {
  queue_.push_back({PointerEvent::Type::TouchMove, finger, px, at, seq_++});
}
void Hand::Release(int finger, Vec2 px, double at) {
  queue_.push_back({PointerEvent::Type::TouchUp, finger, px, at, seq_++});
}

void Hand::Tap(Vec3 world, double hold, double after) {
  if (keyed()) {
    // One way there at a time: the next waits until this one has touched.
    if (keyTap_.active || !keyQueue_.empty()) {
      keyQueue_.push_back(world);
      return;
    }
    if (StartKeyTap(world)) return;
  }
  int finger = touch_ ? 1 : 0;
  Vec2 px = ScreenOf(world);
  double now = Now() + after;
  Press(finger, px, now);
  Release(finger, px, now + hold);
}

void Hand::Drag(Vec3 from, Vec3 to, double seconds) {
  if (keyed()) ++drags_;
  int finger = touch_ ? 1 : 0;
  double now = Now();
  Press(finger, ScreenOf(from), now);
  const int steps = 12;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    Move(finger, ScreenOf(Vec3::Lerp(from, to, t)), now + seconds * t);
  }
  Release(finger, ScreenOf(to), now + seconds + 0.05);
}

void Hand::SendKey(Key k) {
  inject_({PointerEvent::Type::KeyDown, 0, {}, k});
  ++keysSent_;
}

bool Hand::StartKeyTap(Vec3 world) {
  SceneObject* thing = Focus::ThingAt({world.x, world.y});
  if (!thing) {
    ++fallbacks_;
    return false;
  }
  keyTap_ = {};
  keyTap_.active = true;
  keyTap_.target = thing;
  keyTap_.since = keyTap_.nextKey = Now();
  return true;
}

void Hand::KeyTick() {
  const double now = Now();
  if (!keyTap_.active) {
    if (keyQueue_.empty() || now < settleUntil_) return;
    const Vec3 next = keyQueue_.front();
    keyQueue_.pop_front();
    if (!StartKeyTap(next)) {
      const int finger = touch_ ? 1 : 0;
      Press(finger, ScreenOf(next), now);
      Release(finger, ScreenOf(next), now + 0.05);
    }
    return;
  }
  SceneObject* target = keyTap_.target.get();
  // A switch waits for the scan, or steps through everything; keys get there in a few
  // seconds at most.
  const double limit = input_ == RobotInput::Switch || input_ == RobotInput::Switch2 ? 45 : 8;
  if (!target || !target->activeInHierarchy() || now - keyTap_.since > limit) {
    keyTap_.active = false;
    ++dropped_;
    return;
  }
  if (now < keyTap_.nextKey) return;
  // A quick child's keys, not a machine's; a switch is pressed with the whole hand.
  keyTap_.nextKey = now + (input_ == RobotInput::Switch2 ? 0.25 : 0.08);
  SceneObject* at = Focus::highlighted();
  if (at == target) {
    SendKey(input_ == RobotInput::Switch ? Key::Space : Key::Enter);
    keyTap_.active = false;
    chosenAt_ = now;
    settleUntil_ = now + 0.15;
    return;
  }
  if (input_ == RobotInput::Switch) return;  // the scan steps by itself
  if (input_ == RobotInput::Switch2) {
    SendKey(Key::Space);  // the step switch: one thing on, in reading order
    return;
  }
  if (!Focus::shown()) {
    SendKey(Key::Tab);  // the first key shows the highlight
    return;
  }
  Rect hb = Focus::highlightBounds();
  Vec2 h{hb.x + hb.w / 2, hb.y + hb.h / 2}, t = h;
  bool seen = false;
  for (const FocusThing& f : Focus::Things()) {
    if (f.object.get() == target) {
      t = {f.bounds.x + f.bounds.w / 2, f.bounds.y + f.bounds.h / 2};
      seen = true;
    }
  }
  Vec2 d{t.x - h.x, t.y - h.y};
  float distance = std::sqrt(d.x * d.x + d.y * d.y);
  if (distance < keyTap_.bestDistance - 0.01f) {
    keyTap_.bestDistance = distance;
    keyTap_.noCloser = 0;
  } else {
    ++keyTap_.noCloser;
  }
  if (!seen || keyTap_.noCloser >= 3 || ++keyTap_.steps > 24) keyTap_.tabbing = true;
  Key k = Key::Tab;
  if (!keyTap_.tabbing) {
    k = std::fabs(d.x) > std::fabs(d.y) ? (d.x > 0 ? Key::Right : Key::Left)
                                        : (d.y > 0 ? Key::Up : Key::Down);
  }
  SendKey(k);
}

bool Hand::isDown(int finger) const {
  return std::any_of(down_.begin(), down_.end(), [&](const auto& d) { return d.first == finger; });
}

std::vector<std::pair<int, Vec2>> Hand::fingersDown() const { return down_; }

void Hand::LetGo(int finger) {
  std::erase_if(queue_, [&](const Planned& p) { return p.finger == finger; });
  for (const auto& [f, px] : down_) {
    if (f == finger) {
      Release(finger, px, Now());
      return;
    }
  }
}

void Hand::Send(const Planned& p) {
  using T = PointerEvent::Type;
  T kind = p.kind;
  if (!touch_) kind = kind == T::TouchDown ? T::MouseDown : kind == T::TouchUp ? T::MouseUp : T::MouseMove;
  inject_({kind, touch_ ? p.finger : 0, p.px});
  auto press =
      std::find_if(pressed_.begin(), pressed_.end(), [&](const Pressed& d) { return d.finger == p.finger; });
  if (p.kind == T::TouchDown) {
    if (press == pressed_.end()) pressed_.push_back({p.finger, p.px, false});
  } else if (press != pressed_.end()) {
    Vec3 a = WorldOf(press->from), b = WorldOf(p.px);
    a.z = b.z = 0;
    if (!press->slid && Vec3::Distance(a, b) > PointerDrag::kTapSlop) {
      press->slid = true;
      ++slid_;
    }
    if (p.kind == T::TouchUp) pressed_.erase(press);
  }
  auto it = std::find_if(down_.begin(), down_.end(), [&](const auto& d) { return d.first == p.finger; });
  if (p.kind == T::TouchDown) {
    if (it == down_.end()) down_.push_back({p.finger, p.px});
  } else if (p.kind == T::TouchMove) {
    if (it != down_.end()) it->second = p.px;
  } else if (it != down_.end()) {
    down_.erase(it);
  }
}

void Hand::Tick() {
  KeyTick();
  const double now = Now() + 1e-9;
  auto order = [](const Planned& a, const Planned& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; };
  std::vector<int> pressedNow;
  for (;;) {
    std::stable_sort(queue_.begin(), queue_.end(), order);
    if (queue_.empty() || queue_.front().at > now) break;
    Planned p = queue_.front();
    // A finger stays down at least one frame, and the rest waits its turn.
    bool justPressed = std::find(pressedNow.begin(), pressedNow.end(), p.finger) != pressedNow.end();
    if (justPressed && p.kind != PointerEvent::Type::TouchMove) break;
    queue_.erase(queue_.begin());
    if (p.kind != PointerEvent::Type::TouchUp && allow && !allow(p.px)) {
      ++refused_;
      if (p.kind == PointerEvent::Type::TouchDown) {
        std::erase_if(queue_, [&](const Planned& q) { return q.finger == p.finger; });
      } else {
        LetGo(p.finger);  // its release goes out with this frame
      }
      continue;
    }
    Send(p);
    if (p.kind == PointerEvent::Type::TouchDown) pressedNow.push_back(p.finger);
  }
}

}  // namespace tt::robot
