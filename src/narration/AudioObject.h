#pragma once
// The narrator: one instance for the whole run, with one audio source through
// which every question, answer, number, symbol and praise is spoken.
#include <string>

#include "narration/Data.h"
#include "narration/Words.h"
#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class AudioObject : public Component {
 public:
  Data* data = nullptr;
  Ref<AudioSource> audio;
  const AudioClip* numberClip1 = nullptr;
  const AudioClip* numberClip2 = nullptr;
  const AudioClip* symbolClip = nullptr;
  bool timesTablePlaying = false;
  static inline Ref<AudioObject> instance;
  static AudioObject* Instance() { return instance.get(); }

  void Awake() override;
  void OnDestroy() override;

  bool speaking() const;

  void PlayQuestion(int number1, int number2, std::string symbol);
  void PlayAnswer(int number1);
  void PlayAnswerByForce(int number);
  void PlayNumberSound(int number);
  void PlayNumberSoundByForce(int number);
  void PlayCompareNumberSound(int number);
  void PlayCompareSymbolSound(std::string symbol);
  // A word of a sentence that is the language's own, not a number or a sign.
  void PlayWord(const AudioClip* clip) { PlayCurrent(clip); }
  // A comparison statement in the language's order: "a", "sign" and "b" are the
  // left number, the answer's sign and the right number; any other part is a word.
  static std::vector<Words::Said> ComparisonParts();
  void PlayQuestionClip(const AudioClip* clip);
  void PlayEncourageSound();
  void PlayAppreciateSound();
  Routine AppreciateRoutine();
  void PlayAppreciateSoundOverlapped();
  void PlayAscendingMusic();
  void PlayDescendingMusic();
  void PlayTimesTableRow(int number, int multiplier, int result);
  void StopPlayingTimesTableRow();
  bool IsTimesTablePlaying() const { return timesTablePlaying; }
  void PlayCheers();
  void PlayBalloonPopClip();
  void PlayGigglingSound();
  void PlayFruitSplashClip();
  void PlayRocketLaunchClip();
  void PlayInstaClip();
  void PlayCorrectClip();
  void PlayWrongClip();
  void PlayDialogDisplayClip();
  const Sprite* GetBgSprite();

 private:
  Routine QuestionRoutine();
  Routine AnswerRoutine();
  Routine TimesTableRowRoutine(int number, int multiplier, int result);
  void PlayOnce(const AudioClip* c);
  void PlayCurrent(const AudioClip* c);
  const AudioClip* Number(int n) const;
  void PlayRandomOf(const std::vector<const AudioClip*>& list);
  RoutineHandle row_;
  RoutineHandle question_;
};

}  // namespace tt
