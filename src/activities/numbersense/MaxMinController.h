#pragma once
// Comparing numbers without counters, from 0 to the range: the same symbols and
// slot, a reading of the statement with each part pulsed.
#include <functional>
#include <string>

#include "activities/numbersense/SignsExplanation.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class MaxMinController : public Component {
 public:
  Ref<SceneObject> leftNumber, rightNumber;
  Ref<SignsExplanation> explanation;
  Ref<SceneObject> lesserThanSymbol, greaterThanSymbol, equalToSymbol;
  Ref<SceneObject> slotObject;
  std::string answer;
  int leftNo = 0;
  int rightNo = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Restart();

 private:
  Routine RestartRoutine();
  bool restarted_ = false;
  bool firstOfSet_ = false;
};

// Both comparing scenes' question, registered for the speaker button and the
// re-prompts: the two numbers, then what to do.
void AskComparison(int left, int right, Ref<SceneObject> slot);
// Both comparing scenes' instruction, with the signs explained first at a set's first question.
Routine InstructComparing(Ref<SignsExplanation> explanation, bool firstOfSet,
                          std::function<bool()> stillWanted);

}  // namespace tt
