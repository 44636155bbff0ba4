#pragma once
// The narrator: one instance for the whole run, with one audio source through
// which every question, answer, number, symbol and praise is spoken.
//
// One voice at a time. Whatever is said is a line of one or more clips of one
// kind; a line cuts the line being said if its kind ranks at least as high,
// else it is not said. An instruction never cuts anything: it waits for silence
// or is dropped. A touched number ends a number being said (the newest wins).
// The engine holds the same rule across every other source (AudioSource).
#include <functional>
#include <string>
#include <vector>

#include "narration/Data.h"
#include "narration/Words.h"
#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

// What a line is for. An instruction ranks lowest; what answers the child's own
// touch (a number, a sign, a row, an encouragement, the question asked for) ranks
// alike, so the newest of them is heard; the answer and the praise rank highest.
enum class Speech {
  Instruction,  // the question or what to do
  Number,       // what a touched thing says: a number, a sign, a times-table row
  Feedback,     // the encouragement after a wrong answer, the question asked for again
  Answer,       // the spoken answer and the praise
};
constexpr int Rank(Speech s) { return s == Speech::Instruction ? 0 : s == Speech::Answer ? 2 : 1; }

class AudioObject : public Component {
 public:
  Data* data = nullptr;
  Ref<AudioSource> audio;
  static inline Ref<AudioObject> instance;
  static AudioObject* Instance() { return instance.get(); }

  void Awake() override;
  void OnDestroy() override;

  // Words are being said (or a line waits to say them).
  bool speaking() const;
  // Anything of the narrator's sounds: words, or an effect such as the transition clip.
  bool sounding() const;
  // The kind of the line being said; meaningful while speaking().
  Speech saying() const { return kind_; }

  // Says a line, its parts one after the other, after `after` seconds; a part
  // named "pause" without a clip is a breath of kPause seconds. onPart is
  // called as each part begins (for what the screen shows with it). A running
  // handle if it is said; not running if a line of a higher kind is being said.
  RoutineHandle Say(std::vector<Words::Said> line, Speech kind,
                    std::function<void(const std::string& part)> onPart = {}, double after = 0);
  RoutineHandle Say(const AudioClip* clip, Speech kind) { return Say({{"", clip}}, kind); }
  static constexpr double kPause = 0.6;
  // Ends the line being said, whatever its kind.
  void Hush();
  // Ends an instruction being said (the child is already at it); anything else goes on.
  void EndInstruction();

  // The sum ("four plus three"), with the activity's instruction after it if given;
  // asked for by the child (a touched board), it is said as an answer to the touch.
  void PlayQuestion(int number1, int number2, std::string symbol, const AudioClip* instruction = nullptr,
                    Speech kind = Speech::Instruction);
  static std::vector<Words::Said> SumLine(int number1, int number2, const std::string& symbol);
  // A right answer: a bright sound at once, the answer's number and praise.
  void PlayAnswer(int number1);
  // The same without the praise, which the caller says in its time.
  void PlayAnswerByForce(int number);
  void PlayNumberSoundByForce(int number);
  void PlayCompareNumberSound(int number);
  void PlayCompareSymbolSound(std::string symbol);
  const AudioClip* Number(int n) const;
  const AudioClip* SymbolClip(const std::string& symbol) const;
  // A comparison statement in the language's order: "a", "sign" and "b" are the
  // left number, the answer's sign and the right number; any other part is a word.
  static std::vector<Words::Said> ComparisonParts();
  // The same with its clips: "five is greater than two".
  std::vector<Words::Said> ComparisonLine(int a, const std::string& sign, int b) const;
  // An instruction, unless something is being said.
  void PlayQuestionClip(const AudioClip* clip);
  // A wrong answer: a soft sound at once, then an encouragement unless an answer or
  // praise is being said. What was being said besides ends for it.
  void PlayEncourageSound();
  // Praise, cutting whatever else is said.
  void PlayAppreciateSound();
  Routine AppreciateRoutine();
  // A right answer without a spoken answer: the bright sound and praise.
  void PlayRightAnswer();
  void PlayAscendingMusic();
  void PlayDescendingMusic();
  void PlayTimesTableRow(int number, int multiplier, int result);
  void StopPlayingTimesTableRow();
  bool IsTimesTablePlaying() const { return row_.IsRunning(); }
  void PlayCheers();
  void PlayBalloonPopClip();
  void PlayGigglingSound();
  void PlayFruitSplashClip();
  void PlayRocketLaunchClip();
  void PlayInstaClip();
  void PlayCorrectClip();
  void PlayDialogDisplayClip();
  const Sprite* GetBgSprite();

 private:
  Routine LineRoutine(std::vector<Words::Said> line, std::function<void(const std::string&)> onPart,
                      double after);
  void PlayOnce(const AudioClip* c);
  const AudioClip* RandomOf(const std::vector<const AudioClip*>& list) const;
  void PlayRandomOf(const std::vector<const AudioClip*>& list);
  RoutineHandle line_;
  RoutineHandle row_;
  Speech kind_ = Speech::Instruction;
};

}  // namespace tt
