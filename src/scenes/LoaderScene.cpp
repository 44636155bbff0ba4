// Build index 1: the narrator and the progress bar that live for the whole run;
// then straight on to the menu.
#include "core/PlayTime.h"
#include "core/ProgressbarScript.h"
#include "core/Startup.h"
#include "narration/AudioObject.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

void BuildPersistentShell() {
  SceneObject* narrator = NewObject("AudioObject");
  narrator->AddComponent<AudioSource>();
  narrator->AddComponent<AudioObject>()->data = &Data::Main();

  // The bar sits in the top band, between the home button and the speaker button,
  // where no activity puts anything a child must see or touch.
  SceneObject* root = kit::UICanvas("Progressbar", 100);
  auto* script = root->AddComponent<ProgressbarScript>();
  root->AddComponent<DontDestroyScript>();
  SceneObject* bar = NewObject("Bar", root);
  bar->localPosition = {0, 4.35f, 0};
  UIImage* bg = kit::Image(bar, "Slider", kit::Pic("slider_bg"), {0, 0, 0}, {5.4f, 0.42f});
  UIImage* fill = kit::Image(bg->gameObject(), "Fill", kit::Pic("slider_fill"), {0, 0, 0}, {5.4f, 0.42f});
  fill->fillAmount = 0;
  auto* slider = bg->gameObject()->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 5;
  slider->fill = fill;
  auto* sf = bg->gameObject()->AddComponent<SliderFill>();
  // A star lights about 3 / fillSpeed s after its answer; at 3 it is full, with its
  // burst, well before the next question comes (2.5 s) or the bar hides after the fifth.
  sf->fillSpeed = 3;
  sf->emptyStar = kit::Pic("star_empty");
  sf->fullStar = kit::Pic("star_full");
  for (int k = 0; k < 5; ++k) {
    UIImage* star = kit::Image(bar, "Star" + std::to_string(k), sf->emptyStar, {-2.16f + 1.08f * k, 0, 0},
                               {0.78f, 0.78f});
    sf->stars.emplace_back(star->gameObject());
  }
  SceneObject* burst = NewObject("StarParticles", bar);
  auto* ps = burst->AddComponent<ParticleSystem>();
  ps->sprite = kit::Pic("sparkle");
  ps->burstCount = 16;
  ps->lifetime = 0.7f;
  ps->speedMin = 1.5f;
  ps->speedMax = 3.5f;
  ps->gravity = 3;
  ps->startSize = 0.35f;
  ps->endSize = 0.05f;
  ps->startColor = {1, 0.9f, 0.3f, 1};
  ps->endColor = {1, 0.8f, 0.2f, 0};
  sf->starParticles = ps;
  script->progressbar = bar;
  script->slider = slider;

  // The day's play time is counted across every scene.
  SceneObject* clock = NewObject("PlayTime");
  clock->AddComponent<DontDestroyScript>();
  clock->AddComponent<PlayTimeCounter>();
}

void BuildLoaderScene() {
  kit::MainCamera();
  kit::Background("bg_sky");
  // The splash stays in view for the few frames until the menu is in.
  kit::Image(kit::UICanvas("Canvas", 0), "Splash", kit::Pic("splash_title"), {0, 0.9f, 0});
  BuildPersistentShell();
  NewObject("Initializing")->AddComponent<InitializingSceneScript>();
}

}  // namespace tt
