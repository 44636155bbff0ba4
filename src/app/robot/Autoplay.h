#pragma once
// --autoplay: a robot child who plays every card in turn at both ranges, each
// question of a set (its first try sometimes wrong), the reward scene, play again
// once and home, and reports what kept it waiting. The goodbye scene (the day's
// play time used up) ends its run, with a word in its last line. How it reads each activity's
// question is the activity's look, in its descriptor (core/Activity.h).
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "app/robot/Hand.h"
#include "app/robot/Listener.h"
#include "app/robot/Navigator.h"
#include "app/robot/Robot.h"
#include "core/Activity.h"
#include "platform/Object.h"

namespace tt {

struct AutoplayOptions {
  double wrong = 0.3;  // chance that a question's first try is wrong
  uint64_t seed = 1;
  bool touch = false;   // fingers instead of the mouse
  long sets = 0;        // finish after this many sets (0: until the time is up)
  bool census = false;  // print memory and what is alive after 10 sets and at the end
  // Taps: every piece is tapped, then its place; a press that slides is a finding.
  RobotInput input = RobotInput::Pointer;
  bool playAgain = true;  // each set played again once before home
};

class Autoplay : public Robot {
 public:
  // Scenes the robot plays: those with a look in their activity's descriptor, and
  // those it only passes through or plays by itself (start-up, menu, reward).
  static bool HasMove(const std::string& scene);

  Autoplay(AutoplayOptions options, Inject inject);
  ~Autoplay() override;
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;
  void Tick() override;
  bool finished() const override { return finished_; }
  // The census's last line when the sets did not end the run.
  void Ending() override;
  std::string Summary() const override;

  const std::map<std::string, int>& setsPerScene() const { return setsPerScene_; }
  const std::string& stoppedBy() const { return stoppedBy_; }
  long setsFinished() const { return setsFinished_; }
  int wrongAnswers() const { return wrongAnswers_; }
  int questionsAnswered() const { return answered_; }
  double longestUnanswerable() const { return longestWait_; }
  const robot::Listener& heard() const { return ear_; }

 protected:
  const char* name() const override { return "autoplay"; }

 private:
  void EnterScene(const std::string& scene);
  void PlayMenu();
  void PlayReward();
  void PlayActivity(const ActivityScene& entry);
  void ExpectLoad(const std::string& what);
  // A piece to its place: dragged, or (--input taps) tapped and its place tapped.
  void Move(Vec3 piece, Vec3 place);
  void CensusLine(const char* when);

  AutoplayOptions o_;
  robot::Hand hand_;
  robot::Navigator nav_;
  std::mt19937_64 rng_;
  std::string scene_;
  Ref<SceneObject> sceneMark_;  // a root of the running scene: dies when it is left
  double sceneSince_ = 0;
  double idleSince_ = 0;   // last time a question was open
  std::string tripScene_;  // the scene the card just tapped should open
  // A tap that should load a scene: what it was and when.
  std::string loadAwaited_;
  double loadAskedAt_ = 0;
  double nextTouch_ = 0;
  // The question on screen.
  struct Question {
    std::string text;
    double since = 0;
    bool answerSeen = false;
    bool wantWrong = false, wrongGiven = false;
    int wrongTries = 0;
    int triedBefore = 0;
    double wrongCheckUntil = 0;
    double wrongAt = 0;  // when the last wrong try began
    // By keys a wrong try that counts when made is made once the keys get there
    // (with a switch, the scan may take many seconds); dropped, it was never made.
    bool wrongMadePending = false;
    long droppedBefore = 0;
    bool rightTapped = false;
  } q_;
  bool questionOpen_ = false;
  // The set being played.
  std::string setScene_;
  int setAnswers_ = 0;
  double setSince_ = 0;
  bool playedAgain_ = false;  // this trip's set was played again
  std::map<std::string, int> setsPerScene_;
  long setsFinished_ = 0;
  int wrongAnswers_ = 0;
  int answered_ = 0;
  double longestWait_ = 0;
  std::string longestWaitScene_;
  bool censusAt10_ = false;
  bool wantsFinish_ = false;
  bool finished_ = false;
  std::string stoppedBy_;  // why the run ended before its sets or its time
  robot::Listener ear_;
  double heardAt_ = 0;
};

}  // namespace tt
