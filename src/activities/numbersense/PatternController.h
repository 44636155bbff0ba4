#pragma once
// Patterns: a row of six pictures in a pattern of two, one place a question mark,
// four pictures offered below. One load of the scene is one question.
#include <array>
#include <string>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class PatternController : public Component {
 public:
  std::array<Ref<SceneObject>, 6> patternObjects{};
  std::array<Ref<SceneObject>, 4> optionObjects{};
  const Sprite* question = nullptr;
  const AudioClip* twoPatternMusic = nullptr;
  const AudioClip* threePatternMusic = nullptr;
  std::string pattern;
  std::array<int, 6> patternStrings{};
  int questionPos = 5;
  std::array<int, 2> patternImages{};
  bool disableOptions = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The right picture has been chosen: the playback, then the next question.
  void SetAnswer();
  void Reload();
  // The right answer ends what is left of the spoken instruction.
  void EndInstruction();

  // The pattern of the question begun after `begun` others (its index in the table), or
  // -1 where it is drawn at random.
  static int PatternIndexFor(int begun);
  // The pair patterns are played back two places at a time, the others three.
  static bool IsPairPattern(const std::string& p) { return p == "121212" || p == "112211"; }

  // The controller on the main camera's object, where the options look for it.
  static PatternController* Find();

 private:
  void LoadPattern();
  void LoadOptions();
  Routine PatternAnimation();
  Routine InstructionRoutine();
  RoutineHandle instruction_;
  bool answered_ = false;
};

}  // namespace tt
