#include "activities/numbersense/SignsExplanation.h"

#include <vector>

#include "core/ActivityKit.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "narration/Data.h"
#include "narration/Words.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Tween.h"

namespace tt {

namespace {
constexpr size_t kLesser = 0, kEqual = 1, kGreater = 2;
constexpr float kSwell = 1.35f;
constexpr float kPulseTime = 0.35f;
}  // namespace

RoutineHandle SignsExplanation::Begin(std::function<bool()> stillWanted) {
  return StartRoutine(Explain(std::move(stillWanted)));
}

// Told once a run: it is a lesson, not what to do; heard again at every set it would
// be something to wait through. Cut short, it is told again at the next set.
Routine SignsExplanation::Explain(std::function<bool()> stillWanted) {
  if (StaticArrays::signsExplained) co_return;
  // A pulse swells a sign from its rest: the signs have grown in first.
  co_await WaitWhile([this] {
    for (SceneObject* s : Signs()) {
      if (s && Tween::Count(s) > 0) return true;
    }
    return false;
  });
  co_await WaitWhile([] { return activity::NarratorSpeaking(); });
  if (stillWanted && !stillWanted()) co_return;
  AudioObject* n = activity::Narrator();
  if (!n) co_return;
  const std::array<SceneObject*, 3> signs = Signs();
  for (size_t i = 0; i < signs.size(); ++i) {
    if (signs[i]) rest_[i] = signs[i]->localScale;
  }
  const Data& data = activity::Catalogue();
  // "heard" has no clip: it is reached only once both sentences were said in full.
  std::vector<Words::Said> line{{"open", data.Clip("compareExplainOpen")},
                                {"same", data.Clip("compareExplainSame")},
                                {"heard", nullptr}};
  Ref<SignsExplanation> self(this);
  const std::function<void(const std::string&)> onPart = [self](const std::string& part) {
    if (SignsExplanation* e = self.get()) e->OnPart(part);
  };
  line_ = n->Say(std::move(line), Speech::Instruction, onPart);
  begun_ = line_.IsRunning();
  co_await line_;
  Settle();
}

void SignsExplanation::OnPart(const std::string& part) {
  if (part == "open") {
    Pulse(kLesser);
    const AudioClip* open = activity::Catalogue().Clip("compareExplainOpen");
    greaterAt_ = Time::time() + (open ? open->length / 2 : 0);
  } else if (part == "same") {
    Pulse(kEqual);
  } else if (part == "heard") {
    heard_ = true;
    StaticArrays::signsExplained = true;
  }
}

void SignsExplanation::Update() {
  if (!line_.IsRunning()) {
    Settle();
    return;
  }
  // The child is at it: the rest is not said.
  if (Input::PointerPress(nullptr)) {
    if (AudioObject* n = activity::Narrator()) n->EndInstruction();
    Settle();
    return;
  }
  if (greaterAt_ >= 0 && Time::time() >= greaterAt_) {
    greaterAt_ = -1;
    Pulse(kGreater);
  }
}

void SignsExplanation::Pulse(size_t sign) {
  SceneObject* s = Signs()[sign];
  if (!s) return;
  pulsed_ = true;
  const Vec3 rest = rest_[sign];
  Ref<SceneObject> ref(s);
  Tween::ScaleTo(s, rest * kSwell, kPulseTime, Ease::OutQuad).OnComplete([ref, rest] {
    if (SceneObject* o = ref.get()) Tween::ScaleTo(o, rest, kPulseTime, Ease::OutQuad);
  });
}

void SignsExplanation::Settle() {
  greaterAt_ = -1;
  if (!pulsed_) return;
  pulsed_ = false;
  const std::array<SceneObject*, 3> signs = Signs();
  for (size_t i = 0; i < signs.size(); ++i) {
    if (signs[i]) Tween::ScaleTo(signs[i], rest_[i], 0.15f, Ease::OutQuad);
  }
}

void SignsExplanation::OnDestroy() {
  // It belongs to its question: the next one tells it again if it is still due.
  if (explaining()) {
    if (AudioObject* n = activity::Narrator()) n->EndInstruction();
  }
  StopAllRoutines();
}

}  // namespace tt
