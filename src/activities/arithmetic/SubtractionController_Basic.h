#pragma once
// Subtraction with bites (numbers up to 20): a row of whole objects, the last ones
// bitten one after another, and four drifting answer bubbles.
#include <array>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace tt {

class SubtractionController_Basic : public Component {
 public:
  Ref<TextMesh> question;
  Ref<SceneObject> questionBoard;
  std::array<Ref<SceneObject>, 4> optionObjects{};
  std::array<Ref<SceneObject>, 10> objects{};
  std::vector<const Sprite*> fullObjectSprites;
  std::vector<const Sprite*> biteObjectSprites;

  int currentSpriteIndex = 0;
  int firstNo = 0;
  int secondNo = 0;
  int answer = 0;
  std::string operation;
  bool isTouchDevice = false;
  bool answered = false;
  bool firstQuestion_ = false;  // of the set: the instruction follows the sum

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The answer and three near neighbours, in option order (draws from the shared source).
  static std::array<int, 4> OptionValues(int answer);

 private:
  void StartQuestionProcess();
  void GenerateTarget();
  void PopulateAllObjects();
  void CreateOptions();
  Routine PopulateScene();
  Routine PopulateBiteObjects();
  void SetBoardCollider(bool on);
  // A bubble takes no tap until it shows its number.
  void SetOptionColliders(bool on);
  RoutineHandle intro_;
  std::vector<Ref<SceneObject>> Options() const { return {optionObjects.begin(), optionObjects.end()}; }
};

}  // namespace tt
