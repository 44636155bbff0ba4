#pragma once
// The multiplication quiz: number × multiplier = result with the multiplier or the
// result asked, and four options to drag onto the question mark. One load of the
// scene is one question of a set; the first also says what to do.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "narration/Words.h"
#include "platform/Audio.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace tt {

class MultiplicationController : public Component {
 public:
  // Set in the scene. multiplierText and resultText each have the question box as
  // their first child, and a box collider.
  Ref<TextMesh> numberText, multiplierText, resultText;
  Ref<TextMesh> optionAText, optionBText, optionCText, optionDText;
  // The sentence in reading order.
  Ref<SceneObject> numberTransform, xSymbolTransform, multiplierTransform, equaltoSymbolTransform,
      resultTransferm;
  Ref<SceneObject> optionATransform, optionBTransform, optionCTransform, optionDTransform;
  Ref<SceneObject> nextBtnTransform;
  std::vector<Ref<SpriteRenderer>> optionBgRenderers;
  std::vector<Ref<BoxCollider2D>> optionColliders;
  Color questionmarkColor{0.9f, 0.3f, 0.2f, 1};
  Color questionTextColor{0.22f, 0.2f, 0.32f, 1};

  int numberUpperLimit = 10;
  int multiplierUpperLimit = 10;
  bool questionIsMultiplier = false;
  int number = 0, multiplier = 0, result = 0;
  int answer = 0;
  std::array<int, 4> options{};
  int optionA = 0, optionB = 0, optionC = 0, optionD = 0;
  Ref<TextMesh> currentQuestionText;
  Ref<SceneObject> targetObject;
  bool audioPlaying = false;
  // Multipliers not yet asked in this set.
  static inline std::vector<int> multiplierList;

  void Awake() override;
  void Start() override;
  void OnDestroy() override { StopAllRoutines(); }

  // The right option has been dropped on the question mark; runs once a question.
  Routine SetAnswerRoutine();
  // The next button.
  void LoadNext();

  // The four option values for a question, before shuffling.
  static std::array<int, 4> OptionValues(bool multiplierAsked, int multiplier, int result,
                                         int multiplierUpperLimit);

 private:
  Routine AskQuestion();
  Routine PlayFullSentence();
  Routine LoadNextRoutine();
  void StartLoadNext();
  const AudioClip* NumberClip(int n) const;
  // The row's parts in the order the language says them, each with what it swells;
  // a part left unsaid (the one asked) has no clip.
  struct Part {
    const AudioClip* clip;
    SceneObject* element;
  };
  std::vector<Part> Sentence(bool sayMultiplier, bool sayResult) const;
  // Parts [from, to) as a line for the narrator, each named by its index, and what
  // swells each as it is said.
  static std::vector<Words::Said> Line(const std::vector<Part>& parts, size_t from, size_t to);
  // The row as it is asked: a breath after the question mark.
  std::vector<Words::Said> AskedLine(const std::vector<Part>& parts) const;
  // The question for the speaker button and the re-prompts (activity::SetQuestion):
  // the row as asked, then what to do.
  void RegisterQuestion();
  static std::function<void(const std::string&)> Swell(const std::vector<Part>& parts);
  RoutineHandle asking_, sentence_;
  bool answered_ = false;
  bool loadingNext_ = false;
  bool firstOfSet_ = false;
};

}  // namespace tt
