#pragma once
// The robots' way about the shell: from the menu to an activity's card (closing
// what is open, setting the range in the settings dialog, tapping the card and the
// screens it opens), and in the reward scene to play again or home. The trips come
// from the activities' descriptors (core/Activity.h). The settings are behind the
// grown-ups' gate: it reads the number's words off the screen and types it, as a
// parent would.
#include <string>
#include <vector>

#include "app/robot/Hand.h"

namespace tt::robot {

// One visit to an activity from the menu: the controls to tap in order (a card,
// then a screen it opens), the number range set first (0: any), and the scene
// that should come.
struct Trip {
  std::string label;
  std::vector<std::string> route;
  int range = 0;
  std::string scene;
};
// Every card's trip whose scene is in this build, at both ranges where the card
// goes by the range: 20 first, then 100, so the settings change twice a round.
// playable: only those the autoplay has a look for (the test of the program
// names the ones it lacks).
std::vector<Trip> Trips(bool playable);

// Takes the trips in turn from the menu, as a parent and child would: closes
// what is open, sets the range in the settings dialog (past the gate), taps the card.
class Navigator {
 public:
  Navigator(Hand& hand, bool playable) : hand_(hand), trips_(Trips(playable)) {}
  // One look at the menu; true once the trip's last control was tapped.
  bool Step();
  void NextTrip() {
    next_ = (next_ + 1) % trips_.size();
    routeStep_ = 0;
    gateRests_ = false;
  }
  // Random touches may have changed the range behind its back.
  void ForgetRange() {
    knownRange_ = 0;
    gateAsked_ = false;
  }
  const Trip& trip() const { return trips_[next_]; }
  bool empty() const { return trips_.empty(); }
  // The home button of the scene, if a tap now would reach it.
  static SceneObject* Home();

  // One look at the reward scene: play again (if playAgain) or home once their
  // buttons are up, else a pop at what flies by. What was tapped.
  enum class RewardTap { Nothing, PlayAgain, Home, Pop };
  RewardTap Reward(bool playAgain);

 private:
  bool CloseDialogs(bool keepSettings);
  bool SetRange(int range);
  // The gate it opened for the settings: the next key towards the number.
  void TypeGateNumber();
  Hand& hand_;
  std::vector<Trip> trips_;
  size_t next_ = 0;
  size_t routeStep_ = 0;
  double routeSince_ = 0;
  double nextTouch_ = 0;
  int knownRange_ = 0;
  bool gateAsked_ = false;  // the settings button was tapped: the gate that opens is ours
  bool gateRests_ = false;  // it asks no number now: this trip goes at the range there is
  std::string gateWords_;   // the gate's words last read, and their number
  int gateNumber_ = 0;
};

}  // namespace tt::robot
