#include "core/Prompter.h"

#include <functional>

#include "core/ActivityKit.h"
#include "narration/AudioObject.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace tt {

namespace {
// Any press this frame (a button's too), or a finger or button held down.
bool Touched() {
  if (Input::AnyKeyDown()) return true;
  if (Input::PointerHeld() || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0)) return true;
  for (int i = 0; i < Input::touchCount(); ++i) {
    if (Input::GetTouch(i).phase != TouchPhase::Stationary) return true;
  }
  return false;
}
}  // namespace

void Prompter::Update() {
  const activity::Question* q = activity::CurrentQuestion();
  const int serial = q ? q->serial : 0;
  if (serial != serial_ || Touched()) {
    serial_ = serial;
    prompts_ = 0;
    idle_ = 0;
    return;
  }
  if (!q || prompts_ >= 2 || activity::NarratorSpeaking()) return;
  idle_ += Time::deltaTime();
  if (idle_ < (prompts_ == 0 ? kFirstPrompt : kSecondPrompt)) return;
  idle_ = 0;
  ++prompts_;
  const std::function<void(int)> hint = q->hint;
  activity::SayQuestion(Speech::Instruction);
  if (prompts_ == 2 && hint) hint(2);
}

void Prompter::OnDestroy() { activity::ClearQuestion(); }

}  // namespace tt
