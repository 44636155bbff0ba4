#pragma once
// The question said again to a child left alone: for one who cannot read, the voice
// is the only teacher. Time counts while nothing touches the screen and the narrator
// is silent; after kFirstPrompt seconds of it the registered question
// (activity::SetQuestion) is said again, after kSecondPrompt more once more with its
// hint, then nothing until a touch. A touch, a finger held down (a drag) or a new
// question starts the count again. Every activity scene has one
// (kit::ActivitySurroundings).
#include "platform/Object.h"

namespace tt {

class Prompter : public Component {
 public:
  // Long enough not to talk over a child who is thinking, short enough for one who
  // has lost the thread.
  static constexpr double kFirstPrompt = 8;
  static constexpr double kSecondPrompt = 20;

  void Update() override;
  // The scene goes, and its question with it.
  void OnDestroy() override;

 private:
  int serial_ = 0;   // the question the count is for
  int prompts_ = 0;  // said again since the last touch: 0, 1 or 2
  double idle_ = 0;
};

}  // namespace tt
