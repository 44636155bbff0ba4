#include "activities/numbersense/MaxMinController_Basic.h"

#include <functional>
#include <initializer_list>
#include <vector>

#include "activities/numbersense/MaxMinController.h"
#include "core/ActivityKit.h"
#include "core/ProgressbarScript.h"
#include "core/StaticArrays.h"
#include "effects/Hint.h"
#include "effects/ObjectEffects.h"
#include "narration/AudioObject.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

namespace {
// A deep crimson: the number read stands out and still reads on the pale sky.
constexpr Color kReadColour{0.6f, 0.05f, 0.2f, 1};
}  // namespace

namespace {

// Counter slots: 0 the middle, 1 and 2 left and right of it, 3 and 4 the top
// corners, 5 and 6 the bottom corners, 7 and 8 above and below the middle.
// The two groups show the same number in different patterns.
const std::vector<int> kLeftCounters[10] = {{},
                                            {0},
                                            {1, 2},
                                            {0, 1, 2},
                                            {1, 2, 7, 8},
                                            {0, 3, 4, 5, 6},
                                            {1, 2, 3, 4, 5, 6},
                                            {0, 1, 2, 3, 4, 7, 8},
                                            {1, 2, 3, 4, 5, 6, 7, 8},
                                            {0, 1, 2, 3, 4, 5, 6, 7, 8}};
const std::vector<int> kRightCounters[10] = {{},
                                             {0},
                                             {1, 2},
                                             {0, 7, 8},
                                             {3, 4, 5, 6},
                                             {0, 1, 2, 7, 8},
                                             {3, 4, 5, 6, 7, 8},
                                             {0, 1, 2, 3, 4, 5, 6},
                                             {0, 1, 2, 3, 4, 5, 6, 7},
                                             {0, 1, 2, 3, 4, 5, 6, 7, 8}};

void Show(const std::array<Ref<SceneObject>, 9>& slots, const std::vector<int>& which) {
  for (int i : which) {
    if (SceneObject* s = slots[static_cast<size_t>(i)].get()) s->SetActive(true);
  }
}

void SetCollider(SceneObject* o, bool on) {
  if (!o) return;
  if (auto* box = o->GetComponent<BoxCollider2D>()) box->SetEnabled(on);
}

void Pulse(SceneObject* o, int d) {
  if (!o) return;
  if (auto* fx = o->GetComponent<ObjectEffects>()) fx->SortingAnimation(d);
}

}  // namespace

void MaxMinController_Basic::Awake() {
  instance = Ref<MaxMinController_Basic>(this);
  for (size_t i = 0; i < leftObjects.size(); ++i) {
    if (SceneObject* o = leftObjects[i].get()) o->SetActive(false);
    if (SceneObject* o = rightObjects[i].get()) o->SetActive(false);
  }
  for (SceneObject* o : {leftNumber.get(), rightNumber.get(), lesserThanSymbol.get(), greaterThanSymbol.get(),
                         equalToSymbol.get(), questionMarkObj.get()}) {
    if (o) o->SetActive(false);
  }
  const int range = StaticArrays::upperRange;
  leftNo = Random::Range(1, range + 1);
  if (leftNo >= 10) {
    rightNo = Random::Range(10, range + 1);
  } else if (Random::Range(1, 100) <= 70) {
    rightNo = Random::Range(1, 10);
  } else {
    rightNo = Random::Range(10, 20);
  }
  answer = leftNo < rightNo ? "<" : leftNo > rightNo ? ">" : "=";
  // Last, so the numbers are drawn before the transition clip picks its own.
  firstOfSet_ = activity::BeginQuestion(true);
}

void MaxMinController_Basic::Start() {
  AskComparison(leftNo, rightNo, slotObject);
  const auto& sprites = activity::Catalogue().countableSprites;
  const Sprite* kind = nullptr;
  if (!sprites.empty()) kind = sprites[Random::Range(0, static_cast<int>(sprites.size()))];
  for (size_t i = 0; i < leftObjects.size(); ++i) {
    for (SceneObject* o : {leftObjects[i].get(), rightObjects[i].get()}) {
      if (!o) continue;
      if (auto* r = o->GetComponent<SpriteRenderer>()) r->sprite = kind;
    }
  }
  activity::SetLabel(leftNumber.get(), std::to_string(leftNo));
  activity::SetLabel(rightNumber.get(), std::to_string(rightNo));
  if (leftNo > 9 || rightNo > 9) {
    for (SceneObject* o : {leftNumber.get(), rightNumber.get()}) {
      if (!o) continue;
      o->localPosition = {0, 0, 0};
      o->localScale = {0.3f, 0.3f, 0.3f};
    }
  } else {
    PopulateLeftObjects();
    PopulateRightObjects();
  }
  for (SceneObject* o : {leftNumber.get(), rightNumber.get(), lesserThanSymbol.get(), greaterThanSymbol.get(),
                         equalToSymbol.get(), questionMarkObj.get()}) {
    if (!o) continue;
    o->SetActive(true);
    Tween::ScaleFrom(o, {0, 0, 0}, 0.5f);
  }
  // After the grow-in has begun: the signs' pulses wait for it to end.
  StartRoutine(InstructComparing(explanation, firstOfSet_, [this] { return !restarted_; }));
}

void MaxMinController_Basic::PopulateLeftObjects() {
  if (leftNo >= 1 && leftNo <= 9) Show(leftObjects, kLeftCounters[leftNo]);
}

void MaxMinController_Basic::PopulateRightObjects() {
  if (rightNo >= 1 && rightNo <= 9) Show(rightObjects, kRightCounters[rightNo]);
}

SceneObject* MaxMinController_Basic::AnswerSymbol() const {
  if (answer == "<") return lesserThanSymbol.get();
  if (answer == "=") return equalToSymbol.get();
  return greaterThanSymbol.get();
}

void MaxMinController_Basic::Restart() {
  if (restarted_) return;
  restarted_ = true;
  activity::ClearQuestion();
  StartRoutine(RestartRoutine());
}

Routine MaxMinController_Basic::RestartRoutine() {
  if (AudioObject* n = activity::Narrator()) n->PlayCorrectClip();
  SetCollider(leftNumber.get(), false);
  SetCollider(rightNumber.get(), false);
  co_await Wait(0.2);
  if (SceneObject* s = slotObject.get()) s->SetActive(false);
  const bool big = leftNo > 9 || rightNo > 9;
  // One side of the statement, as its number is said: its counters gone, the
  // number coloured, emphasised and brought to its board.
  auto showSide = [big](SceneObject* number, const std::array<Ref<SceneObject>, 9>& counters,
                        SceneObject* board) {
    for (const Ref<SceneObject>& c : counters) {
      SceneObject* o = c.get();
      if (o && o->activeSelf()) Tween::ScaleTo(o, {0, 0, 0}, 0.5f);
    }
    if (!number) return;
    if (auto* label = number->GetComponentInChildren<TextMesh>(true)) label->color = kReadColour;
    if (big) {
      Pulse(number, 1);
    } else {
      Tween::ScaleTo(number, number->localScale * 2.f, 0.6f, Ease::Spring);
    }
    if (board) Tween::MoveTo(number, board->position(), 0.5f);
  };
  // Nothing else is heard over the statement: not the instruction, not a count.
  Ref<MaxMinController_Basic> self(this);
  // Built outside the co_await: g++ 12 frees its temporaries twice.
  const std::function<void(const std::string&)> show = [self, showSide](const std::string& part) {
    MaxMinController_Basic* c = self.get();
    if (!c) return;
    if (part == "a") showSide(c->leftNumber.get(), c->leftObjects, c->leftBoard.get());
    if (part == "b") showSide(c->rightNumber.get(), c->rightObjects, c->rightBoard.get());
    if (part == "sign") Pulse(c->AnswerSymbol(), 1);
  };
  RoutineHandle said;
  if (AudioObject* n = activity::Narrator())
    said = n->Say(n->ComparisonLine(leftNo, answer, rightNo), Speech::Answer, show);
  co_await said;
  if (AudioObject* n = activity::Narrator()) n->PlayAppreciateSound();
  if (ProgressbarScript* bar = ProgressbarScript::instance.get()) bar->IncrementProgress();
  co_await ClearScreenRoutine();
  activity::EndQuestion(false);
}

Routine MaxMinController_Basic::ClearScreenRoutine() {
  for (SceneObject* o : {leftNumber.get(), rightNumber.get(), lesserThanSymbol.get(), greaterThanSymbol.get(),
                         equalToSymbol.get()}) {
    if (o) Tween::ScaleTo(o, {0, 0, 0}, 0.5f);
  }
  co_await Wait(0.5);
  while (activity::NarratorSpeaking()) co_await Wait(0.1);
}

void MaxMinController_Basic::OnDestroy() {
  StopAllRoutines();
  if (instance.get() == this) instance = Ref<MaxMinController_Basic>();
}

}  // namespace tt
