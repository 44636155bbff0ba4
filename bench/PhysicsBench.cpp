// A press ray-cast among 500 colliders (boxes, sprite quads and outlines) spread
// over a 17 x 10 play area; one iteration is one query.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"

namespace {

// Fixed sequence, so every run sees the same scene.
struct Lcg {
  uint32_t s = 12345;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

void BuildColliders() {
  const tt::Sprite* fruit = tt::Assets::GetSprite("bench_fruit");
  if (!fruit) fruit = tt::Assets::AddSprite("bench_fruit", 120, 100, 108);
  Lcg rng;
  for (int i = 0; i < 500; ++i) {
    tt::SceneObject* o = tt::NewObject("c");
    o->localPosition = {rng.Range(-8.5f, 8.5f), rng.Range(-5, 5), rng.Range(-1, 1)};
    o->localRotation = i % 3 == 0 ? rng.Range(0, 360) : 0;
    float s = rng.Range(0.6f, 1.4f);
    o->localScale = {s, s, 1};
    switch (i % 3) {
      case 0:
        o->AddComponent<tt::BoxCollider2D>()->size = {rng.Range(0.5f, 1.2f), rng.Range(0.5f, 1.2f)};
        break;
      case 1: {
        auto* r = o->AddComponent<tt::SpriteRenderer>();
        r->sprite = fruit;
        r->sortingOrder = i % 5;
        o->AddComponent<tt::PolygonCollider2D>();
        break;
      }
      default:
        o->AddComponent<tt::PolygonCollider2D>()->points = {
            {-0.5f, -0.4f}, {0.5f, -0.4f}, {0.6f, 0.2f}, {0, 0.6f}, {-0.6f, 0.2f}};
        break;
    }
  }
}

void BM_RaycastAmong500Colliders(benchmark::State& state) {
  tt::Engine& e = tt::Engine::Get();
  e.Reset();
  tt::SceneManager::ClearRegistry();
  tt::SceneManager::Register("bench", BuildColliders);
  e.Boot(0);
  std::vector<tt::Vec2> points;
  Lcg rng{777};
  for (int i = 0; i < 64; ++i) points.push_back({rng.Range(-8.5f, 8.5f), rng.Range(-5, 5)});
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    tt::Collider2D* c = tt::Physics2D::OverlapPoint(points[i++ & 63]);
    hits += c != nullptr;
    benchmark::DoNotOptimize(c);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
  e.Reset();
}
BENCHMARK(BM_RaycastAmong500Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
