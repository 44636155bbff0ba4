// "goodbye": the day's play time is used up. A quiet evening, a sleeping moon that
// comes in softly, good-bye in the voice, and no way on but the grown-ups' two
// buttons in the corner, behind the gate.
#include "core/Goodbye.h"
#include "narration/Words.h"
#include "platform/Tween.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

void BuildGoodbyeScene() {
  kit::MainCamera();
  kit::Background("bg_dusk");
  SceneObject* moon = kit::SpriteObject("GoodbyeMoon", kit::Pic("goodbye_moon"), {-0.3f, 0.6f, 0}, 0);
  auto* look = moon->GetComponent<SpriteRenderer>();
  look->color.a = 0;
  Tween::AlphaTo(look, 1, 1.5f, Ease::InOutQuad);

  SceneObject* canvas = kit::UICanvas("Canvas", 0);
  // For a grown-up or a child who reads; the voice says it for everyone else.
  kit::Label(canvas, "Title", Words::Text("goodbye.title"), {0, 3.55f, 0}, 0.8f, kit::kWhite);
  // The menu's gear and chart: low, to the side, for a grown-up who looks for them.
  Button* settings = kit::ImageButton(canvas, "SettingsButton", kit::Pic("btn_settings"),
                                      {kit::kHalfWidth43 - 2.4f, -3.9f, 0}, {1.3f, 1.3f},
                                      [] { GoodbyeScript::OpenOnMenuForGrownUps("SettingsButton"); });
  // A finger's gap from its neighbour on a phone.
  kit::FitToScreen([b = Ref<SceneObject>(settings->gameObject())] {
    if (SceneObject* o = b.get())
      o->localPosition = {kit::kHalfWidth43 - (Screen::small() ? 2.8f : 2.4f), -3.9f, 0};
  });
  kit::ImageButton(canvas, "ProgressButton", kit::Pic("btn_progress"), {kit::kHalfWidth43 - 0.9f, -3.9f, 0},
                   {1.3f, 1.3f}, [] { GoodbyeScript::OpenOnMenuForGrownUps("ProgressButton"); });

  NewObject("Goodbye")->AddComponent<GoodbyeScript>();
}

}  // namespace tt
