// What the key highlight costs a frame while it shows: finding every thing a key
// reaches (each where a press would land) in a busy screen, 40 moving pieces in the
// world and a row of 10 buttons; one iteration is one search.
#include <benchmark/benchmark.h>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/Physics.h"
#include "platform/Render.h"

namespace {

void BuildBusyScreen() {
  tt::NewObject("Main Camera")->AddComponent<tt::Camera>()->gameObject()->localPosition = {0, 0, -10};
  for (int i = 0; i < 40; ++i) {
    tt::SceneObject* o = tt::NewObject("piece");
    o->localPosition = {-8 + static_cast<float>(i % 10) * 1.7f, -4 + static_cast<float>(i / 10) * 2.2f, 0};
    o->AddComponent<tt::BoxCollider2D>()->size = {1.4f, 1.4f};
  }
  tt::SceneObject* canvas = tt::NewObject("Canvas");
  canvas->AddComponent<tt::Canvas>();
  for (int i = 0; i < 10; ++i) {
    tt::SceneObject* b = tt::NewObject("button", canvas);
    b->localPosition = {-8 + static_cast<float>(i) * 1.8f, 4.2f, 0};
    b->AddComponent<tt::UIImage>()->size = {1.3f, 1.3f};
    b->AddComponent<tt::Button>();
  }
}

void BM_FocusThingsOnABusyScreen(benchmark::State& state) {
  tt::Engine& e = tt::Engine::Get();
  e.Reset();
  tt::SceneManager::ClearRegistry();
  tt::SceneManager::Register("bench", BuildBusyScreen);
  e.Boot(0);
  tt::Screen::SetSize(1920, 1080);
  size_t found = 0;
  for (auto _ : state) {
    std::vector<tt::FocusThing> things = tt::Focus::Things();
    found = things.size();
    benchmark::DoNotOptimize(things.data());
  }
  state.counters["things"] = static_cast<double>(found);
  e.Reset();
}
BENCHMARK(BM_FocusThingsOnABusyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
