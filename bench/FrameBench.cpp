// One frame with 1,000 active objects, each with an every-frame component, a
// running scale tween and a waiting routine; also counts heap allocations in
// such a frame (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/Engine.h"
#include "platform/Tween.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Counting replacement of the global allocator (malloc underneath).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The standard library's temporary buffers (stable_sort) come from the nothrow form.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class Spinner : public tt::Component {
 public:
  void Update() override { angle += 1.f; }
  float angle = 0;
};

tt::Routine Sleeper() {
  for (;;) co_await tt::Wait(1000);
}

void BuildScene() {
  for (int i = 0; i < 1000; ++i) {
    tt::SceneObject* o = tt::NewObject("o");
    o->AddComponent<Spinner>();
  }
}

void Populate() {
  tt::Engine& e = tt::Engine::Get();
  e.Reset();
  tt::SceneManager::ClearRegistry();
  tt::SceneManager::Register("bench", BuildScene);
  e.Boot(0);
  for (auto& root : e.activeScene()->roots) {
    tt::Tween::ScaleTo(root.get(), {2, 2, 2}, 1.f).SetLoops(-1, tt::LoopType::PingPong);
    root->GetComponent<Spinner>()->StartRoutine(Sleeper());
  }
  for (int i = 0; i < 10; ++i) e.Frame(1.0 / 60);  // warm up: starts, first tween steps
}

void BM_FrameWith1000Objects(benchmark::State& state) {
  Populate();
  tt::Engine& e = tt::Engine::Get();
  allocations = 0;
  counting = true;
  long frames = 0;
  for (auto _ : state) {
    e.Frame(1.0 / 60);
    ++frames;
  }
  counting = false;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  e.Reset();
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
