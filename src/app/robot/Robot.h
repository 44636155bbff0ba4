#pragma once
// The robot players: --autoplay (a child who plays every card, sometimes wrong
// first: Autoplay.h) and --monkey (random touches: Monkey.h). Both touch the screen
// through the backend's input queue like a finger (Hand.h), find their way about
// the shell (Navigator.h) and only look at the scene graph to choose where;
// neither ever calls the game's components.
#include <string>
#include <string_view>

namespace tt {

// How a robot touches (--input): the pointer as a child's finger drags and taps
// (Pointer); Taps never drags, every drag done as a tap on the piece and one on its
// place; Keys, Switch (one switch, the scan steps) and Switch2 (two switches: one
// steps, one chooses) go by the keyboard's highlight.
enum class RobotInput { Pointer, Keys, Switch, Taps, Switch2 };
// --input's words: pointer, keys, switch, switch2, taps. False for any other.
bool ParseRobotInput(std::string_view word, RobotInput& input);

class Robot {
 public:
  virtual ~Robot() = default;
  // Once a frame, before Engine::Frame.
  virtual void Tick() = 0;
  // The robot's work is done (its sets or touches).
  virtual bool finished() const { return false; }
  // The one line of a failure; empty while all is well.
  const std::string& failure() const { return failure_; }
  // The run ends, however it ends (its count, --seconds, a quit): last words before
  // the summary.
  virtual void Ending() {}
  virtual std::string Summary() const = 0;
  // An error line of the game: the run has failed.
  void NoteErrorLine(std::string_view line);
  // The program quit by itself.
  void NoteQuit();

 protected:
  void Fail(std::string line) {
    if (failure_.empty()) failure_ = std::move(line);
  }
  virtual const char* name() const = 0;
  std::string failure_;
};

}  // namespace tt
