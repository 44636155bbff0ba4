#pragma once
// What a robot hears, read from the audio log as it plays: speech clips heard at
// once (one voice at a time is the rule) and wrong answers that got no sound.
// The log is read and trimmed as it goes, so an hours-long run holds a few
// seconds of it.
#include <string>
#include <vector>

namespace tt::robot {

class Listener {
 public:
  Listener();
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Reads what was played since the last call; now is the game's unscaled time.
  void Tick(double now);
  // A wrong answer was given at this time: its soft sound is looked for.
  void WrongAnswer(double at) { wrong_.push_back(at); }

  int overlaps() const { return overlaps_; }
  int unheardWrong() const { return unheard_; }
  // The first overlap heard, for the report ("" if none).
  const std::string& firstOverlap() const { return first_; }

 private:
  double readUntil_ = -1;
  std::vector<double> wrong_;
  int overlaps_ = 0, unheard_ = 0;
  std::string first_;
};

}  // namespace tt::robot
