#include "core/ScreenInstruction.h"

#include "core/ActivityKit.h"
#include "narration/AudioObject.h"
#include "narration/Data.h"

namespace tt {

void ScreenInstruction::OnEnable() {
  // The routine is this component's: closing the screen stops it before it speaks.
  StartRoutine(activity::SayInstruction(activity::Catalogue().Clip(clip), {}));
}

void ScreenInstruction::OnDisable() {
  if (AudioObject* n = activity::Narrator()) n->EndInstruction();
}

}  // namespace tt
