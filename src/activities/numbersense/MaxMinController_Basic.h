#pragma once
// Comparing numbers with counters: two numbers, a slot between them and the three
// symbols below; for numbers up to 9 each is also shown as counters. A right
// symbol dropped on the slot has the whole statement read out. Sits on the main
// camera's object, where the symbols find it.
#include <array>
#include <string>

#include "activities/numbersense/SignsExplanation.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class MaxMinController_Basic : public Component {
 public:
  Ref<SceneObject> leftNumber, rightNumber;
  Ref<SignsExplanation> explanation;
  Ref<SceneObject> lesserThanSymbol, greaterThanSymbol, equalToSymbol;
  Ref<SceneObject> questionMarkObj;
  Ref<SceneObject> leftBoard, rightBoard;
  std::array<Ref<SceneObject>, 9> leftObjects{};
  std::array<Ref<SceneObject>, 9> rightObjects{};
  Ref<SceneObject> slotObject;
  std::string answer;
  int leftNo = 0;
  int rightNo = 0;
  static inline Ref<MaxMinController_Basic> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A right drop: the statement is read and the next question follows.
  void Restart();

 private:
  void PopulateLeftObjects();
  void PopulateRightObjects();
  SceneObject* AnswerSymbol() const;
  Routine RestartRoutine();
  Routine ClearScreenRoutine();
  bool restarted_ = false;
  bool firstOfSet_ = false;
};

}  // namespace tt
