#include "activities/arithmetic/FloatingObj.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Motion.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

namespace {
// The bubbles that share free space, to keep them apart.
std::vector<Ref<FloatingObj>>& Spaced() {
  static std::vector<Ref<FloatingObj>> all;
  return all;
}

constexpr float kBubbleRadius = 0.75f;

// A fast component: [5, 10] or [-9, -4), each half the time.
float FastComponent() {
  float r = Random::Range(5.f, 15.f);
  if (r > 10) r = 6 - r;
  return r;
}
}  // namespace

void FloatingObj::Start() {
  MeasureBand();
  if (freeArea.w > 0 && freeArea.h > 0) {
    auto& all = Spaced();
    std::erase_if(all, [](const Ref<FloatingObj>& r) { return !r; });
    all.emplace_back(this);
  }
  StartRoutine(MoveIt());
}

void FloatingObj::MeasureBand() {
  measuredAt_ = Screen::changes();
  int w = Screen::width(), h = Screen::height();
  // Truncated in integers first: a 1079-pixel screen gives 53, not 53.95.
  screenY = static_cast<float>(h * 5 / 100);
  screenX = static_cast<float>(w * 10 / 100);
  leftMargin = static_cast<float>(w) / 14.f;
  rightMargin = static_cast<float>(w) / 14.f;
  topMargin = static_cast<float>(h) / 10.f;
  bottomMargin = static_cast<float>(h) / 3.f;
  width_ = static_cast<float>(w);
  height_ = static_cast<float>(h);
}

Routine FloatingObj::MoveIt() {
  for (;;) {
    if (auto* body = GetComponent<Rigidbody2D>()) {
      float x = Random::Range(-2.f, 2.f);
      float y = Random::Range(-2.f, 2.f);
      body->velocity = {x, y};
    }
    co_await Wait(0.5);
  }
}

void FloatingObj::KeepInFreeArea() {
  // Solved once a frame for all bubbles together, after every tween has moved them.
  static uint64_t solvedFrame = UINT64_MAX;
  if (solvedFrame == Time::frameCount()) return;
  solvedFrame = Time::frameCount();
  // Kept between frames: no allocation once they have grown to the scene's bubbles.
  static std::vector<FloatingObj*> live;
  static std::vector<Vec3> at;
  live.clear();
  at.clear();
  for (const Ref<FloatingObj>& ref : Spaced()) {
    FloatingObj* f = ref.get();
    // A bubble the activity moves (rising in, sinking away) goes where it is sent.
    if (f && f->isActiveAndEnabled() && f->freeArea.w > 0 && f->freeArea.h > 0 &&
        Tween::Count(f->gameObject()) == 0) {
      live.push_back(f);
    }
  }
  for (FloatingObj* f : live) at.push_back(f->gameObject()->position());
  // The free area as the view shows it now: a bubble's radius in from the view's
  // edges too (a camera that keeps the 4:3 area in view always shows all of it).
  const Camera* cam = Camera::main();
  const Rect view = cam ? cam->viewRect() : Rect{-1e9f, -1e9f, 2e9f, 2e9f};
  auto clampInto = [&](size_t i) {
    Rect a = live[i]->freeArea;
    const float r = kBubbleRadius;
    const float x0 = std::max(a.x, view.x + r), x1 = std::min(a.x + a.w, view.x + view.w - r);
    const float y0 = std::max(a.y, view.y + r), y1 = std::min(a.y + a.h, view.y + view.h - r);
    if (x0 <= x1 && y0 <= y1) a = {x0, y0, x1 - x0, y1 - y0};
    at[i].x = std::clamp(at[i].x, a.x, a.x + a.w);
    at[i].y = std::clamp(at[i].y, a.y, a.y + a.h);
  };
  for (int pass = 0; pass < 6; ++pass) {
    for (size_t i = 0; i < live.size(); ++i) {
      for (size_t j = i + 1; j < live.size(); ++j) {
        float gap = std::max(live[i]->spacing, live[j]->spacing);
        float dx = at[i].x - at[j].x, dy = at[i].y - at[j].y;
        float d = std::sqrt(dx * dx + dy * dy);
        if (d >= gap) continue;
        if (d < 1e-4f) {
          // Exactly on top of each other: part them sideways.
          dx = 1;
          dy = 0;
          d = 1;
        }
        // Each of the two moves half the overlap, and drifts away from the other.
        float push = (gap - d) * 0.5f;
        at[i].x += dx / d * push;
        at[i].y += dy / d * push;
        at[j].x -= dx / d * push;
        at[j].y -= dy / d * push;
        if (pass == 0) {
          live[i]->TurnAwayFrom(dx / d, dy / d);
          live[j]->TurnAwayFrom(-dx / d, -dy / d);
        }
      }
    }
    for (size_t i = 0; i < live.size(); ++i) clampInto(i);
  }
  for (size_t i = 0; i < live.size(); ++i) live[i]->gameObject()->SetPosition(at[i]);
}

void FloatingObj::TurnAwayFrom(float nx, float ny) {
  auto* body = GetComponent<Rigidbody2D>();
  if (!body) return;
  float along = body->velocity.x * nx + body->velocity.y * ny;
  if (along < 0) body->velocity = {body->velocity.x - 2 * along * nx, body->velocity.y - 2 * along * ny};
}

void FloatingObj::LateUpdate() {
  if (freeArea.w > 0 && freeArea.h > 0) {
    KeepInFreeArea();
    return;
  }
  Camera* cam = Camera::main();
  if (!cam) return;
  if (measuredAt_ != Screen::changes()) MeasureBand();
  SceneObject* o = gameObject();
  Vec3 s = cam->WorldToScreenPoint(o->position());
  float lowY = lowestY(), highY = highestY(), leftX = leftmostX(), rightX = rightmostX();
  if (s.y < lowY) {
    o->SetPosition(cam->ScreenToWorldPoint({s.x, lowY, s.z}));
  } else if (s.y > highY) {
    o->SetPosition(cam->ScreenToWorldPoint({s.x, highY, s.z}));
  }
  // Uses the y read above, so a corner case settles over two frames.
  if (s.x < leftX) {
    o->SetPosition(cam->ScreenToWorldPoint({leftX, s.y, s.z}));
  } else if (s.x > rightX) {
    o->SetPosition(cam->ScreenToWorldPoint({rightX, s.y, s.z}));
  }
}

void FloatingObj::MoveFast() {
  touched = true;
  optionSelected = true;
  if (auto* label = GetComponentInChildren<TextMesh>()) label->sortingOrder = 99;
  if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->sortingOrder = 98;
  StartRoutine(MoveItFast());
}

Routine FloatingObj::MoveItFast() {
  Schedule(1.0, [this] { SetAsNotTouched(); });
  while (touched) {
    if (auto* body = GetComponent<Rigidbody2D>()) {
      // Calm: the wrong bubble holds still for its second instead of darting.
      if (Motion::Calm()) {
        body->velocity = {0, 0};
      } else {
        float x = FastComponent();
        float y = FastComponent();
        body->velocity = {x, y};
      }
    }
    co_await Wait(0.05);
  }
}

void FloatingObj::OnDestroy() { StopAllRoutines(); }

}  // namespace tt
