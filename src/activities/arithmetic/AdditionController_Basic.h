#pragma once
// Addition with counters (numbers up to 20): two groups of counters, the plus sign
// and four drifting answer bubbles. One load of the scene is one question.
#include <array>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace tt {

class AdditionController_Basic : public Component {
 public:
  Ref<TextMesh> question;
  Ref<SceneObject> questionBoard;
  std::array<Ref<SceneObject>, 4> optionObjects{};
  std::array<Ref<SceneObject>, 14> leftObjects{};
  std::array<Ref<SceneObject>, 14> rightObjects{};
  Ref<SceneObject> plusSymbol;

  int answerObjIndex = 0;
  int firstNo = 0;
  int secondNo = 0;
  int answer = 0;
  std::string operation;
  std::vector<std::string> optionsList;
  SeededRandom random;
  bool answered = false;
  bool firstQuestion_ = false;  // of the set: the instruction follows the sum

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The wrong numbers' pool: "0".."9" below 10, else the larger addend to "20".
  static std::vector<std::string> OptionPool(int firstNo, int secondNo);
  // Shows the counters of one addend in its slots (the layout table).
  static void ShowCounters(const std::array<Ref<SceneObject>, 14>& slots, int addend);

 private:
  void GenerateTarget();
  void PopulateLeftObjects();
  void PopulateRightObjects();
  // A right answer during the introduction ends it: the rest is shown at once and
  // nothing more of the question is spoken.
  void EndIntroduction();
  void CreateAnswerObject();
  void CreateOtherObjects();
  static int GetMax(int a, int b) { return a > b ? a : b; }
  static int GetMin(int a, int b) { return a < b ? a : b; }
  Routine PopulateScene();
  void SetBoardCollider(bool on);
  RoutineHandle intro_;
  bool leftShown_ = false, plusShown_ = false, rightShown_ = false;
  std::vector<Ref<SceneObject>> Options() const { return {optionObjects.begin(), optionObjects.end()}; }
};

}  // namespace tt
