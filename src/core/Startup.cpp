#include "core/Startup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/PlayTime.h"
#include "core/SettingsStore.h"
#include "core/StaticArrays.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace tt {

namespace {
double splashShown = 0;
constexpr double kSplashTime = 2.4;
}  // namespace

void SetSplashShownFor(double seconds) { splashShown = std::clamp(seconds, 0.0, kSplashTime); }

int LoadingPercent(float progress) {
  float v = std::clamp(progress / 0.9f, 0.f, 1.f);
  // Halves go to the even neighbour, as the display has always rounded.
  return static_cast<int>(std::nearbyint(static_cast<double>(v) * 100.0));
}

int StoredRange() {
  int range = Preferences::GetInt(StaticArrays::RANGE, 20);
  if (range == 20 || range == 100) return range;
  // A hand-edited file: any other range would size the activities' number lists.
  LogError("preferences: " + Preferences::FilePath() + " holds RANGE " + std::to_string(range) +
           ", which is neither 20 nor 100; using 20");
  return 20;
}

void LevelLoader::LoadLevel(int sceneIndex) { StartRoutine(LoadSceneAsynchronously(sceneIndex)); }

Routine LevelLoader::LoadSceneAsynchronously(int sceneIndex) {
  AsyncOperation op = SceneManager::LoadSceneAsync(sceneIndex);
  while (!op.isDone()) {
    float v = std::clamp(op.progress() / 0.9f, 0.f, 1.f);
    if (Slider* s = slider.get()) s->SetValue(v);
    if (UIText* t = progressText.get()) t->text = std::to_string(LoadingPercent(op.progress())) + "%";
    co_await NextFrame();
  }
}

void PreInitializingSceneScript::Start() {
  StaticArrays::isTouchDevice = Application::isMobilePlatform();
  StaticArrays::upperRange = StoredRange();
  PlayTime::Load();
  SettingsStore::Load();
  Schedule(kSplashTime - splashShown, [this] { LoadNext(); });
}

void PreInitializingSceneScript::LoadNext() {
  if (LevelLoader* l = levelLoader.get()) l->StartRoutine(l->LoadSceneAsynchronously(1));
}

// Once the day's play time is used up, a launch the same day says good-bye at once.
void InitializingSceneScript::Start() { SceneManager::LoadSceneAsync(PlayTime::HomeScene()); }

bool WaitForAssets::Ready(const std::string& part) {
  if (!Assets::streamed()) return true;
  Assets::CheckArrived();
  return Assets::Arrived(part) && StepLoadingWork() >= 1;
}

void WaitForAssets::Update() {
  // The bar moves while the rest comes; how long it takes is the network's.
  if (Slider* s = slider.get())
    s->SetValue(s->value() + (0.95f - s->value()) * 0.5f * Time::unscaledDeltaTime());
  if (Ready(part)) {
    SetEnabled(false);
    SceneManager::LoadScene(SceneManager::activeSceneBuildIndex());
  }
}

void DontDestroyScript::Start() { KeepAlive(gameObject()); }

}  // namespace tt
