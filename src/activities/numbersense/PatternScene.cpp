// "pattern_scene": a row of six pictures on a shelf, one a question mark, and
// four pictures offered below it.
#include <string>

#include "activities/numbersense/NumbersenseActivities.h"
#include "activities/numbersense/PatternController.h"
#include "activities/numbersense/PatternDragme.h"
#include "effects/ObjectEffects.h"
#include "narration/Words.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"

namespace tt {

using kit::Pic;

namespace {

// Six places across the 4:3 area, four options spread wider apart below.
constexpr float kRowY = 1.0f;
constexpr float kRowStep = 1.95f;
constexpr float kOptionY = -2.9f;
constexpr float kOptionStep = 2.8f;
constexpr float kRowScale = 1.3f;      // 1.56 units: the pictures of the pattern
constexpr float kOptionScale = 1.25f;  // 1.5 units: what the child touches

}  // namespace

void BuildPatternScene() {
  kit::Surroundings around = kit::ActivitySurroundings("bg_garden");
  SceneObject* cam = around.camera;
  SceneObject* canvas = around.canvas;
  kit::Label(canvas, "Instruction", Words::Text("pattern.instruction"), {0, 3.2f, 0}, 0.62f, kit::kInk);

  cam->AddComponent<AudioSource>();
  auto* ctl = cam->AddComponent<PatternController>();
  ctl->question = Pic("question_mark");
  ctl->twoPatternMusic = kit::Clip("two_pattern_music");
  ctl->threePatternMusic = kit::Clip("three_pattern_music");

  for (int i = 0; i < 6; ++i) {
    SceneObject* p = kit::SpriteObject("pattern" + std::to_string(i), nullptr,
                                       {(static_cast<float>(i) - 2.5f) * kRowStep, kRowY, 0}, 2);
    p->localScale = {kRowScale, kRowScale, 1};
    p->AddComponent<ObjectEffects>();
    ctl->patternObjects[static_cast<size_t>(i)] = p;
  }
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = kit::SpriteObject("option" + std::to_string(i), nullptr,
                                       {(static_cast<float>(i) - 1.5f) * kOptionStep, kOptionY, 0}, 4);
    o->localScale = {kOptionScale, kOptionScale, 1};
    // The whole picture square (1.2 units at scale 1), so a touch near its edge counts.
    o->AddComponent<BoxCollider2D>()->size = {1.2f, 1.2f};
    kit::Finger(o);
    o->AddComponent<PatternDragme>();
    ctl->optionObjects[static_cast<size_t>(i)] = o;
  }
}

}  // namespace tt
