// "multiplication_quiz_scene": the sentence number × multiplier = result across the
// middle, four options to drag below it, the next button between them once answered.
#include <array>
#include <string>

#include "activities/multiplication/MultiplicationActivities.h"
#include "activities/multiplication/MultiplicationController.h"
#include "activities/multiplication/MultiplicationDraggable.h"
#include "core/TapChoice.h"
#include "narration/Words.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"

namespace tt {

using kit::Pic;

namespace {

constexpr float kSentenceY = 1.3f;
constexpr float kOptionsY = -2.4f;
constexpr float kTextSize = 1.2f;
constexpr int kSentenceOrder = 2;  // the dragged options (3, 4) pass in front

// A number of the sentence that may be asked: the question box behind it and a collider.
TextMesh* AskableNumber(const std::string& name, float x) {
  TextMesh* t = kit::Text(name, "", {x, kSentenceY, 0}, kTextSize, kit::kInk, kSentenceOrder);
  SceneObject* box = kit::SpriteObject("QuestionBox", Pic("number_slot"), {0, 0, 0}, 0, t->gameObject());
  box->localScale = {1.3f, 1.3f, 1};
  box->SetActive(false);
  t->gameObject()->AddComponent<BoxCollider2D>()->size = {1.9f, 1.9f};
  kit::Finger(t->gameObject());
  // An option chosen by a tap comes here at a tap on the question mark.
  t->gameObject()->AddComponent<TapPlace>();
  return t;
}

}  // namespace

void BuildMultiplicationQuizScene() {
  SceneObject* canvas = kit::ActivitySurroundings("bg_sky").canvas;

  SceneObject* holder = NewObject("MultiplicationController");
  auto* ctl = holder->AddComponent<MultiplicationController>();
  // A deep rust: 5:1 on the sky, where the answer stays in it once its board is gone.
  ctl->questionmarkColor = {0.55f, 0.13f, 0.02f, 1};
  ctl->questionTextColor = kit::kInk;

  TextMesh* number = kit::Text("number", "", {-4.8f, kSentenceY, 0}, kTextSize, kit::kInk, kSentenceOrder);
  TextMesh* times = kit::Text("times", Words::Text("times.sign"), {-2.4f, kSentenceY, 0}, kTextSize,
                              kit::kInk, kSentenceOrder);
  TextMesh* multiplier = AskableNumber("multiplier", 0);
  TextMesh* equals = kit::Text("equals", "=", {2.4f, kSentenceY, 0}, kTextSize, kit::kInk, kSentenceOrder);
  TextMesh* result = AskableNumber("result", 4.8f);
  ctl->numberText = number;
  ctl->multiplierText = multiplier;
  ctl->resultText = result;
  ctl->numberTransform = number->gameObject();
  ctl->xSymbolTransform = times->gameObject();
  ctl->multiplierTransform = multiplier->gameObject();
  ctl->equaltoSymbolTransform = equals->gameObject();
  ctl->resultTransferm = result->gameObject();

  std::array<Ref<TextMesh>*, 4> texts{&ctl->optionAText, &ctl->optionBText, &ctl->optionCText,
                                      &ctl->optionDText};
  std::array<Ref<SceneObject>*, 4> transforms{&ctl->optionATransform, &ctl->optionBTransform,
                                              &ctl->optionCTransform, &ctl->optionDTransform};
  for (int k = 0; k < 4; ++k) {
    TextMesh* label =
        kit::Text("option" + std::to_string(k), "", {-4.5f + 3.0f * static_cast<float>(k), kOptionsY, 0},
                  0.8f, kit::kInk, MultiplicationDraggable::kRestOrder + 1);
    SceneObject* o = label->gameObject();
    SceneObject* bg =
        kit::SpriteObject("Bg", Pic("number_tile"), {0, 0, 0}, MultiplicationDraggable::kRestOrder, o);
    bg->localScale = {1.15f, 1.15f, 1};  // 1.6 units across
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = {1.6f, 1.6f};
    kit::Finger(o);
    auto* drag = o->AddComponent<MultiplicationDraggable>();
    drag->glowSize = 1.6f;
    drag->glowOrder = MultiplicationDraggable::kDragOrder - 1;
    drag->controller = ctl;
    drag->textMesh = label;
    drag->bgRenderer = bg->GetComponent<SpriteRenderer>();
    *texts[static_cast<size_t>(k)] = label;
    *transforms[static_cast<size_t>(k)] = o;
    ctl->optionBgRenderers.emplace_back(bg->GetComponent<SpriteRenderer>());
    ctl->optionColliders.emplace_back(box);
  }

  Ref<MultiplicationController> c(ctl);
  Button* next =
      kit::ImageButton(canvas, "NextButton", Pic("btn_next"), {0, kOptionsY, 0}, {1.5f, 1.5f}, [c] {
        if (MultiplicationController* m = c.get()) m->LoadNext();
      });
  ctl->nextBtnTransform = next->gameObject();
}

}  // namespace tt
