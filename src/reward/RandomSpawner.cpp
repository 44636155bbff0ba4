#include "reward/RandomSpawner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ActivityKit.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "reward/Destroy.h"
#include "reward/Fall.h"

namespace tt {

namespace {

float DrawZ() { return Random::Range(-9.5f, -0.5f); }

int Count(const std::vector<const Sprite*>& v) { return static_cast<int>(v.size()); }

// How far the widest of these pictures reaches sideways from its object's x.
float Reach(const std::vector<const Sprite*>& sprites, size_t upTo = SIZE_MAX) {
  float r = 0;
  for (size_t i = 0; i < sprites.size() && i < upTo; ++i) {
    if (const Sprite* s = sprites[i]) r = std::max(r, std::max(s->pivot.x, 1 - s->pivot.x) * s->size().x);
  }
  return r;
}

}  // namespace

void RandomSpawner::Awake() { instance = this; }

void RandomSpawner::Start() {
  stopSpawning = false;
  allFruitSprites.push_back(appleSprites);
  allFruitSprites.push_back(orangeSprites);
  allFruitSprites.push_back(pinapleSprites);
  allFruitSprites.push_back(strawberrySprites);
  allHitFruitSprites.push_back(appleHitSprites);
  allHitFruitSprites.push_back(orangeHitSprites);
  allHitFruitSprites.push_back(pinapleHitSprites);
  allHitFruitSprites.push_back(strawberryHitSprites);
  if (Camera* cam = Camera::main()) leftX = cam->ViewportToWorldPoint({0, 1, 0}).x;
  sceneNo = Random::Range(1, 4);
  PlanColumns();
  startedAt_ = Time::time();
  StartRoutine(InstantiateOverTime(sceneNo));
}

// A tap meant for an object must never land on a button above it, so the spawn
// range is the screen width minus each button's column.
void RandomSpawner::PlanColumns() {
  float reach = 0;
  SceneObject* t = nullptr;
  if (sceneNo == kBalloons) {
    t = balloon.get();
    reach = Reach(balloonSprites) * 1.19f;  // the largest size percentage
  } else if (sceneNo == kFruit) {
    t = fruit.get();
    for (const auto& kind : allFruitSprites)
      reach = std::max(reach, Reach(kind, static_cast<size_t>(happyIndex)));
  } else if (sceneNo == kRockets) {
    t = rocket.get();
    reach = Reach(rocketSprites, 4);
  }
  if (t) reach *= std::fabs(t->localScale.x * gameObject()->lossyScale().x);

  // Rising or falling at their slowest (balloons 2 units/s, fruit and rockets 3)
  // across the view and their spawn distance.
  onScreenFor_ = sceneNo == kBalloons ? 7.5f : 5.f;
  plannedAt_ = Screen::changes();

  // Button rectangles are in world units, the space a press is converted into.
  std::vector<std::pair<float, float>> all, early;
  for (size_t i = 0; i < keepClearOf.size(); ++i) {
    if (const UIImage* img = keepClearOf[i].get()) {
      Rect r = img->rect();
      std::pair<float, float> column{r.x - reach - clearMargin, r.x + r.w + reach + clearMargin};
      all.push_back(column);
      if (i >= keepClearFrom.size() || keepClearFrom[i] <= 0) early.push_back(column);
    }
  }
  allowedX_ = Allowed(leftX, all);
  allowedEarlyX_ = Allowed(leftX, early);
}

RandomSpawner::Spans RandomSpawner::Allowed(float leftX, const std::vector<std::pair<float, float>>& given) {
  std::vector<std::pair<float, float>> columns = given;
  std::sort(columns.begin(), columns.end());
  Spans spans;
  float from = leftX, to = -leftX;
  for (const auto& [a, b] : columns) {
    if (a > from) spans.emplace_back(from, std::min(a, to));
    from = std::max(from, b);
    if (from >= to) break;
  }
  if (from < to) spans.emplace_back(from, to);
  std::erase_if(spans, [](const auto& span) { return span.second <= span.first; });
  return spans;
}

// Uniform over the allowed spans, one shared draw as before; a screen too narrow to
// leave any room falls back to the whole width.
float RandomSpawner::DrawX() {
  // The window changed shape: the screen's edges and the buttons' columns with it.
  if (plannedAt_ != Screen::changes()) {
    if (Camera* cam = Camera::main()) leftX = cam->ViewportToWorldPoint({0, 1, 0}).x;
    PlanColumns();
  }
  // Gone from view before a later button shows: only the early buttons matter.
  float shownFrom = 1e9f;
  for (size_t i = 0; i < keepClearOf.size() && i < keepClearFrom.size(); ++i) {
    if (keepClearFrom[i] > 0) shownFrom = std::min(shownFrom, keepClearFrom[i]);
  }
  const bool early = Time::time() - startedAt_ + onScreenFor_ < shownFrom;
  const Spans& allowed = early ? allowedEarlyX_ : allowedX_;
  float total = 0;
  for (const auto& [a, b] : allowed) total += b - a;
  if (total <= 0) return Random::Range(leftX, -leftX);
  float u = Random::Range(0.f, total);
  for (const auto& [a, b] : allowed) {
    if (u <= b - a) return a + u;
    u -= b - a;
  }
  return allowed.back().second;
}

Routine RandomSpawner::InstantiateOverTime(int sceneNo) {
  int spawned = 0;
  if (sceneNo == kBalloons) {
    do {
      if (stopSpawning) co_return;
      SpawnBalloon();
      ++spawned;
      co_await Wait(0.25);
    } while (spawned < 60);
  } else if (sceneNo == kFruit) {
    co_await EndOfFrame();
    if (fruit) theObject = fruit->name;
    while (spawned < 60 && !stopSpawning) {
      SpawnFruit();
      ++spawned;
      co_await Wait(0.4);
    }
  } else if (sceneNo == kRockets) {
    if (rocket) theObject = rocket->name;
    while (spawned < 80 && !stopSpawning) {
      SpawnRocket();
      ++spawned;
      co_await Wait(0.25);
    }
  }
}

void RandomSpawner::SpawnBalloon() {
  float x = DrawX();
  float z = DrawZ();
  int c = Random::Range(0, Count(balloonSprites));
  SceneObject* t = balloon.get();
  if (!t) return;
  // Written into the template so the copy inherits it.
  if (auto* r = t->GetComponent<SpriteRenderer>(); r && c < Count(balloonSprites))
    r->sprite = balloonSprites[c];
  int d = Random::Range(0, Count(expressionSprites));
  SceneObject* copy = Instantiate(t, {x, lowerY - 1, z}, gameObject());
  if (!copy) return;
  SceneObject* face = copy->child(0);
  SpriteRenderer* faceRenderer = face ? face->GetComponent<SpriteRenderer>() : nullptr;
  if (faceRenderer && d < Count(expressionSprites)) faceRenderer->sprite = expressionSprites[d];
  int p = Random::Range(70, 120);
  copy->localScale = copy->localScale * (static_cast<float>(p) / 100.f);
  // Larger balloons in front, each face just above its own balloon.
  if (auto* r = copy->GetComponent<SpriteRenderer>()) r->sortingOrder = 2 * p;
  if (faceRenderer) faceRenderer->sortingOrder = 2 * p + 1;
}

void RandomSpawner::SpawnFruit() {
  int k = Random::Range(0, static_cast<int>(allFruitSprites.size()));
  int a = Random::Range(0, happyIndex);
  int b =
      Random::Range(0, k < static_cast<int>(allHitFruitSprites.size()) ? Count(allHitFruitSprites[k]) : 0);
  float x = DrawX();
  float z = DrawZ();
  SceneObject* copy = Instantiate(fruit.get(), {x, -lowerY, z}, gameObject());
  if (!copy) return;
  if (auto* r = copy->GetComponent<SpriteRenderer>();
      r && k < static_cast<int>(allFruitSprites.size()) && a < Count(allFruitSprites[k])) {
    r->sprite = allFruitSprites[k][a];
  }
  // Empty points: the outline follows the sprite just set.
  if (!copy->GetComponent<PolygonCollider2D>()) copy->AddComponent<PolygonCollider2D>();
  if (auto* f = copy->GetComponent<Fall>();
      f && k < static_cast<int>(allHitFruitSprites.size()) && b < Count(allHitFruitSprites[k])) {
    f->hitFruit = allHitFruitSprites[k][b];
  }
}

void RandomSpawner::SpawnRocket() {
  float x = DrawX();
  float z = DrawZ();
  int r = Random::Range(0, 4);
  SceneObject* t = rocket.get();
  if (!t) return;
  if (auto* sr = t->GetComponent<SpriteRenderer>(); sr && r < Count(rocketSprites))
    sr->sprite = rocketSprites[r];
  Instantiate(t, {x, lowerY, z}, gameObject());
}

void RandomSpawner::Update() {
  SceneObject* obj = activity::PressedObject();
  if (!obj) return;
  AudioObject* narrator = activity::Narrator();
  if (sceneNo == kBalloons) {
    if (narrator) narrator->PlayGigglingSound();
    // Touched once only.
    if (auto* pc = obj->GetComponent<PolygonCollider2D>()) pc->SetEnabled(false);
    theDestroyable = obj;
    // `Destroy` alone names the engine's function here.
    if (auto* d = obj->GetComponent<class Destroy>()) StartRoutine(d->DestroyBalloonRoutine());
    return;
  }
  theDestroyable = obj;
  if (theObject == "Rocket") {
    // Heard as the balloons and the fruit are.
    if (narrator) narrator->PlayRocketLaunchClip();
    if (auto* pc = obj->GetComponent<PolygonCollider2D>()) pc->SetEnabled(false);
    if (auto* anim = obj->GetComponent<SpriteAnimation>()) anim->SetEnabled(true);
    if (auto* rb = obj->GetComponent<Rigidbody2D>()) rb->gravityScale = -4;
  } else if (theObject == "Fall") {
    if (narrator) narrator->PlayFruitSplashClip();
    if (auto* f = obj->GetComponent<Fall>()) f->SplashMe();
  }
  StartRoutine(DestroyObject(theDestroyable, 6));
}

Routine RandomSpawner::DestroyObject(Ref<SceneObject> theDestroyable, float delayTime) {
  co_await Wait(delayTime);
  // A splashed fruit is usually gone by now.
  if (SceneObject* o = theDestroyable.get()) tt::Destroy(o);
}

void RandomSpawner::DestroyAll() {
  SceneObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) tt::Destroy(self->child(i));
}

}  // namespace tt
