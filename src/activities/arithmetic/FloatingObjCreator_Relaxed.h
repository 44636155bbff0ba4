#pragma once
// Addition and subtraction up to 100: the question is read at once and eight
// drifting answer bubbles wait for a touch. No counters, no score.
#include <array>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace tt {

class FloatingObjCreator_Relaxed : public Component {
 public:
  Ref<TextMesh> question;
  Ref<SceneObject> questionBoard;
  std::array<Ref<SceneObject>, 8> optionObjects{};

  int answerObjIndex = 0;
  int firstNo = 0;
  int secondNo = 0;
  int answer = 0;
  std::string operation;
  std::vector<std::string> optionsList;
  SeededRandom random;
  bool isTouchDevice = false;
  bool answered = false;
  bool firstQuestion_ = false;  // of the set: the instruction follows the sum

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void GenerateTarget();
  void CreateAnswerObject();
  void CreateOtherObjects();
  Routine GameComplete();
  // The first question of a set comes while the menu's transition clip still
  // sounds, later ones during the praise: it waits for silence, so it is always heard.
  Routine AskWhenSilent(std::string symbol);
};

}  // namespace tt
