#pragma once
// The grown-ups' gate in front of everything that leaves play for grown-ups'
// things (the settings, the project's page, quitting): a three-digit number written
// in words, typed on a keypad. A child who cannot yet read "four hundred and
// sixty-two" does not get through by tapping, holding or mashing the keys; a parent
// does in a few seconds. The number is never spoken: a voice would read it out to
// the child. Every third wrong number, whichever opening it was typed in, closes it
// and rests it: a minute before it asks again, twice as long each time after, for as
// long as the game runs (a parent's pass undoes neither). A guess is one in 900: a
// child who kept mashing would otherwise get lucky in the end.
#include <functional>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class GrownUpGate : public Component {
 public:
  static constexpr int kDigits = 3;
  static constexpr int kTries = 3;  // wrong numbers that close and rest the gate
  static constexpr double kRestSeconds = 60;

  Ref<UIText> words;                     // the number in words
  std::vector<Ref<UIText>> entry;        // one box per digit: what has been typed
  Ref<SceneObject> entryRow;             // shakes at a wrong number
  std::vector<Ref<SceneObject>> typing;  // the heading, the words, the boxes and the keys
  Ref<UIText> resting;                   // shown instead of them while the gate rests

  // Shows the gate with a new number; passed runs once, when it is typed.
  void Open(std::function<void()> passed);
  void Close();
  // The rest's countdown; at its end, a number to type.
  void Update() override;
  // The keypad: a digit, and the key that takes the last one back.
  void Press(int digit);
  void Delete();

  bool isOpen() const;
  // Seconds before it asks a number again (0: it asks now).
  static double restLeft();
  int number() const { return number_; }
  const std::string& typed() const { return typed_; }
  // Wrong numbers since the last rest, whichever opening they were typed in.
  static int wrongTries();

  // Over the whole run, for the robots' reports: how often a gate opened, its keys
  // were pressed, a wrong number was typed and the right one.
  struct Tally {
    long opened = 0, keys = 0, wrong = 0, passed = 0;
  };
  static const Tally& tally();

 private:
  void Ask();
  void ShowRest();
  void ShowEntry();
  std::function<void()> passed_;
  int number_ = 0;
  std::string typed_;
  bool showingRest_ = false;
  long restShown_ = -1;  // the whole seconds the countdown shows
};

}  // namespace tt
