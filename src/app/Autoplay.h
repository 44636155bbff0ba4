#pragma once
// The robot players: --autoplay (a child who plays every card, sometimes wrong
// first) and --monkey (random touches). Both touch the screen through the
// backend's input queue like a finger and only look at the scene graph to choose
// where; neither ever calls the game's components.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/Object.h"

namespace tt {

namespace robot {

using Inject = std::function<void(const PointerEvent&)>;

// Seconds of game time the robots count in (unscaled, like a child's).
double Now();
Vec2 ScreenOf(Vec3 world);
Vec3 WorldOf(Vec2 screen);
// Inside the camera's view, margin world units in from its edges.
bool InView(Vec3 world, float margin = 0.3f);
// A screen-space image that takes presses lies under this world point (a control
// or a panel: the press goes there and not into the scene).
bool UnderUI(Vec2 world);
// A press at world point p reaches this object: its collider (or a child's) is the
// front-most there and nothing of the UI lies above.
bool Reaches(const SceneObject* target, Vec3 p);
// An active control (button or toggle) by path that a tap would work.
SceneObject* Control(std::string_view path);

// What the soak watches: resident memory and what is alive.
struct Census {
  long residentKiB = 0;
  size_t handles = 0, objects = 0, routines = 0;
};
Census TakeCensus();
std::string Describe(const Census& c);

// Presses, moves and releases at screen pixels, each at its moment of game time.
// A press and the same finger's release never go out in one frame.
class Hand {
 public:
  Hand(Inject inject, bool touch) : inject_(std::move(inject)), touch_(touch) {}
  // Asked before a press or move goes out: a refused press drops the finger's
  // gesture, a refused move lets the finger go where it was.
  std::function<bool(Vec2 px)> allow;
  long refused() const { return refused_; }
  void Press(int finger, Vec2 px, double at);
  void Move(int finger, Vec2 px, double at);
  void Release(int finger, Vec2 px, double at);
  // A tap at a world point: press now, release hold seconds later (at least a frame).
  void Tap(Vec3 world, double hold = 0.05);
  // Press at from, move there over seconds as a finger does, release at to.
  void Drag(Vec3 from, Vec3 to, double seconds = 0.4);
  // Sends what is due; once a frame, before the frame runs.
  void Tick();
  bool busy() const { return !queue_.empty() || !down_.empty(); }
  bool isDown(int finger) const;
  // Where a finger that is down is now.
  std::vector<std::pair<int, Vec2>> fingersDown() const;
  // Lets a finger go at once, dropping the rest of its gesture.
  void LetGo(int finger);
  bool touch() const { return touch_; }

 private:
  struct Planned {
    PointerEvent::Type kind;  // as a touch; the mouse's kind is chosen when sent
    int finger;
    Vec2 px;
    double at;
    uint64_t seq;
  };
  void Send(const Planned& p);
  Inject inject_;
  bool touch_;
  std::vector<Planned> queue_;
  std::vector<std::pair<int, Vec2>> down_;
  uint64_t seq_ = 0;
  long refused_ = 0;
};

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
// playable: only those the autoplay has a move for (the test of the program
// names the ones it lacks).
std::vector<Trip> Trips(bool playable);

// Takes the trips in turn from the menu, as a parent and child would: closes
// what is open, sets the range in the settings dialog, taps the card.
class Navigator {
 public:
  Navigator(Hand& hand, bool playable) : hand_(hand), trips_(Trips(playable)) {}
  // One look at the menu; true once the trip's last control was tapped.
  bool Step();
  void NextTrip() {
    next_ = (next_ + 1) % trips_.size();
    routeStep_ = 0;
  }
  // Random touches may have changed the range behind its back.
  void ForgetRange() { knownRange_ = 0; }
  const Trip& trip() const { return trips_[next_]; }
  bool empty() const { return trips_.empty(); }
  // The home button of the scene, if a tap now would reach it.
  static SceneObject* Home();

 private:
  bool CloseDialogs(bool keepSettings);
  bool SetRange(int range);
  Hand& hand_;
  std::vector<Trip> trips_;
  size_t next_ = 0;
  size_t routeStep_ = 0;
  double routeSince_ = 0;
  double nextTouch_ = 0;
  int knownRange_ = 0;
};

}  // namespace robot

// What a robot shares with the program's frame loop.
using robot::Inject;

class Robot {
 public:
  virtual ~Robot() = default;
  // Once a frame, before Engine::Frame.
  virtual void Tick() = 0;
  // The robot's work is done (its sets or touches).
  virtual bool finished() const { return false; }
  // The one line of a failure; empty while all is well.
  const std::string& failure() const { return failure_; }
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

struct AutoplayOptions {
  double wrong = 0.3;  // chance that a question's first try is wrong
  uint64_t seed = 1;
  bool touch = false;   // fingers instead of the mouse
  long sets = 0;        // finish after this many sets (0: until the time is up)
  bool census = false;  // print memory and what is alive after 10 sets and at the end
};

class Autoplay : public Robot {
 public:
  // What an activity's move sees of its question; the robot decides which to touch.
  struct Look {
    bool open = false;          // a question waits for its answer
    std::string question;       // what is asked (a new one starts the question's clock)
    std::optional<Vec3> right;  // where a touch would give the answer now
    std::optional<Vec3> wrong;  // where a touch would give a wrong answer now
    // Pieces are dragged, not tapped: from right (wrong) to here.
    std::optional<Vec3> rightTo, wrongTo;
    int triedWrong = 0;  // wrong answers the scene shows as given
    // A wrong piece goes home and leaves nothing to see: the try counts once made.
    bool wrongCountsWhenMade = false;
    bool done = false;  // nothing more to do here: home
  };
  using Move = std::function<Look()>;
  struct ActivityMove {
    Move look;
    int setLength = 5;  // questions of a set before the reward scene (0: no sets, it goes home itself)
  };
  // Scene name → the move that plays it. An activity adds its entry here.
  static const std::map<std::string, ActivityMove>& ActivityMoves();
  // Scenes the robot only passes through or plays by itself (start-up, menu, reward).
  static bool HasMove(const std::string& scene);

  Autoplay(AutoplayOptions options, Inject inject);
  void Tick() override;
  bool finished() const override { return finished_; }
  std::string Summary() const override;

  const std::map<std::string, int>& setsPerScene() const { return setsPerScene_; }
  long setsFinished() const { return setsFinished_; }
  int wrongAnswers() const { return wrongAnswers_; }
  int questionsAnswered() const { return answered_; }
  double longestUnanswerable() const { return longestWait_; }

 protected:
  const char* name() const override { return "autoplay"; }

 private:
  void EnterScene(const std::string& scene);
  void PlayMenu();
  void PlayReward();
  void PlayActivity(const ActivityMove& move);
  void ExpectLoad(const std::string& what);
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
};

}  // namespace tt
