#include "activities/arithmetic/FloatingObj.h"

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"

namespace tt {

namespace {
// A fast component: [5, 10] or [-9, -4), each half the time.
float FastComponent() {
  float r = Random::Range(5.f, 15.f);
  if (r > 10) r = 6 - r;
  return r;
}
}  // namespace

void FloatingObj::Start() {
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
  StartRoutine(MoveIt());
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

void FloatingObj::LateUpdate() {
  Camera* cam = Camera::main();
  if (!cam) return;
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
      float x = FastComponent();
      float y = FastComponent();
      body->velocity = {x, y};
    }
    co_await Wait(0.05);
  }
}

void FloatingObj::OnDestroy() { StopAllRoutines(); }

}  // namespace tt
