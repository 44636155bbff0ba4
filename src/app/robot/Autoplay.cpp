#include "app/robot/Autoplay.h"

#include <algorithm>
#include <cstdio>

#include "app/robot/Census.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/Log.h"

namespace tt {

namespace {

constexpr double kQuestionLimit = 60;  // a question the robot cannot answer by then is a stall
constexpr double kLoadLimit = 10;      // a tap that should load a scene
constexpr double kSceneLimit = 120;    // menu, reward and start-up scenes
constexpr double kPlaceAfter = 0.35;   // a child's second tap, on the place, after the piece's

}  // namespace

bool Autoplay::HasMove(const std::string& scene) {
  if (scene == "startup" || scene == "loader" || scene == "menu" || scene == "winscene" || scene == "goodbye")
    return true;
  const ActivityScene* s = ActivitySceneNamed(scene);
  return s && s->look;
}

Autoplay::Autoplay(AutoplayOptions options, Inject inject)
    : o_(options), hand_(std::move(inject), options.touch), nav_(hand_, true), rng_(options.seed) {
  hand_.SetInput(o_.input);
  // Switches for this run only: the player's preferences stay as they are.
  if (o_.input == RobotInput::Switch) Focus::OverrideScanning({1, 1.0f});
  if (o_.input == RobotInput::Switch2) Focus::OverrideScanning({2, 1.0f});
}

Autoplay::~Autoplay() {
  if (o_.input == RobotInput::Switch || o_.input == RobotInput::Switch2) Focus::EndScanOverride();
}

void Autoplay::ExpectLoad(const std::string& what) {
  loadAwaited_ = what;
  loadAskedAt_ = robot::Now();
}

void Autoplay::CensusLine(const char* when) {
  std::printf("autoplay: %s: %s\n", when, robot::Describe(robot::TakeCensus()).c_str());
  std::fflush(stdout);
}

void Autoplay::EnterScene(const std::string& scene) {
  const double now = robot::Now();
  const ActivityScene* entry = ActivitySceneNamed(scene);
  const bool activity = entry && entry->look;
  const bool sets = activity && entry->setLength > 0;
  if (scene == "winscene") {
    if (!setScene_.empty()) {
      ++setsPerScene_[setScene_];
      ++setsFinished_;
      Trace("autoplay: set " + std::to_string(setsFinished_) + " finished in '" + setScene_ + "' at " +
            std::to_string(static_cast<long>(now)) + " s");
      if (o_.sets > 0 && setsFinished_ >= o_.sets) wantsFinish_ = true;
    }
    setScene_.clear();
  } else if (sets && setScene_ != scene) {
    if (!setScene_.empty()) Fail("autoplay: stall: the set in '" + setScene_ + "' did not reach winscene");
    setScene_ = scene;
    setAnswers_ = 0;
    setSince_ = now;
  } else if (!sets && !setScene_.empty()) {
    Fail("autoplay: stall: the set in '" + setScene_ + "' did not reach winscene ('" + scene + "' came)");
  }
  if (!tripScene_.empty() && activity && scene != tripScene_) {
    Fail("autoplay: the card opened '" + scene + "', not '" + tripScene_ + "'");
  }
  tripScene_.clear();
  scene_ = scene;
  sceneSince_ = idleSince_ = now;
  nextTouch_ = now + 0.6;  // a child looks before touching
  loadAwaited_.clear();
  questionOpen_ = false;
  q_ = {};
}

void Autoplay::Tick() {
  if (!failure_.empty() || finished_) {
    hand_.Tick();
    return;
  }
  const double now = robot::Now();
  if (now >= heardAt_ + 1) {
    heardAt_ = now;
    ear_.Tick(Engine::Get().unscaledNow);
  }
  const std::string& scene = SceneManager::activeSceneName();
  Scene* s = Engine::Get().activeScene();
  SceneObject* mark = s && !s->roots.empty() ? s->roots.front().get() : nullptr;
  if (scene != scene_ || !sceneMark_ || sceneMark_.get() != mark) {
    EnterScene(scene);
    sceneMark_ = mark;
  }
  // Keys take a while to reach what they touch: the wait for the load starts at the touch.
  if (!loadAwaited_.empty() && hand_.keyed() && hand_.busy()) loadAskedAt_ = now;
  if (!loadAwaited_.empty() && now - loadAskedAt_ > kLoadLimit) {
    Fail("autoplay: stall: " + loadAwaited_ + " in '" + scene_ + "' loaded no scene within 10 s");
  }
  const ActivityScene* entry = ActivitySceneNamed(scene_);
  if (entry && entry->look) {
    PlayActivity(*entry);
  } else if (!HasMove(scene_)) {
    // A scene that only passes by (the shell that --scene opens first) needs none.
    if (now - sceneSince_ > 1) Fail("autoplay: no move for scene '" + scene_ + "'");
  } else {
    if (loadAwaited_.empty() && now - sceneSince_ > kSceneLimit) {
      Fail("autoplay: stall: '" + scene_ + "' went on for " + std::to_string(static_cast<int>(kSceneLimit)) +
           " s");
    }
    if (scene_ == "menu") PlayMenu();
    if (scene_ == "winscene") PlayReward();
    if (scene_ == "goodbye") {
      // Only a grown-up goes on from here: the run is over, and says why.
      stoppedBy_ = "stopped in 'goodbye': the day's play time is used up";
      finished_ = true;
    }
  }
  if (failure_.empty()) hand_.Tick();
  if (o_.input == RobotInput::Taps && hand_.slid() > 0) {
    Fail("autoplay: a press in '" + scene_ + "' slid further than a tap may (--input taps never drags)");
  }
}

void Autoplay::Move(Vec3 piece, Vec3 place) {
  // Keys and a switch place a piece as taps do: choose it, then its place.
  if (o_.input != RobotInput::Pointer) {
    hand_.Tap(piece);
    hand_.Tap(place, 0.05, kPlaceAfter);
  } else {
    hand_.Drag(piece, place);
  }
}

void Autoplay::PlayMenu() {
  const double now = robot::Now();
  if (!loadAwaited_.empty() || now < nextTouch_) return;
  if (nav_.empty()) {
    Fail("autoplay: no card in 'menu' leads to an activity of this build");
    return;
  }
  if (!hand_.busy()) {
    // Counted where every visit is alike: the menu, settled, before the next card.
    if (o_.census && !censusAt10_ && setsFinished_ >= 10) {
      censusAt10_ = true;
      CensusLine("after 10 sets");
    }
    if (wantsFinish_) {
      if (o_.census) CensusLine(("after " + std::to_string(setsFinished_) + " sets").c_str());
      finished_ = true;
      return;
    }
  }
  if (nav_.Step()) {
    ExpectLoad("the " + nav_.trip().label + " card");
    tripScene_ = nav_.trip().scene;
    nav_.NextTrip();
    playedAgain_ = false;
  }
}

void Autoplay::PlayReward() {
  const double now = robot::Now();
  if (!loadAwaited_.empty() || hand_.busy() || now < nextTouch_) return;
  // Play again once, home after that; until their buttons are up, pop what flies by.
  switch (nav_.Reward(o_.playAgain && !playedAgain_ && !wantsFinish_)) {
    case robot::Navigator::RewardTap::PlayAgain:
      playedAgain_ = true;
      ExpectLoad("play again");
      break;
    case robot::Navigator::RewardTap::Home:
      ExpectLoad("home");
      break;
    case robot::Navigator::RewardTap::Pop:
      nextTouch_ = now + 0.35;
      break;
    case robot::Navigator::RewardTap::Nothing:
      break;
  }
}

void Autoplay::PlayActivity(const ActivityScene& entry) {
  const double now = robot::Now();
  Look l = entry.look();
  if (l.done) {
    if (!hand_.busy() && now >= nextTouch_ && loadAwaited_.empty()) {
      if (SceneObject* home = robot::Navigator::Home()) {
        hand_.Tap(home->position());
        ExpectLoad("home");
      }
    }
    return;
  }
  auto closeQuestion = [&] {
    if (questionOpen_ && q_.rightTapped) {
      ++answered_;
      ++setAnswers_;
    }
    questionOpen_ = false;
  };
  if (!l.open) {
    // A tapped piece lifts and flies before it is judged; the look waits for it to
    // settle, and so does the question it was tapped for.
    if (o_.input != RobotInput::Pointer && (now < nextTouch_ || hand_.busy())) return;
    closeQuestion();
    if (now - idleSince_ > kQuestionLimit) {
      Fail("autoplay: stall: no question to answer in '" + scene_ + "' for 60 s");
    }
    return;
  }
  idleSince_ = now;
  if (!questionOpen_ || l.question != q_.text) {
    closeQuestion();
    if (entry.setLength > 0 && setAnswers_ >= entry.setLength) {
      Fail("autoplay: stall: the set in '" + scene_ + "' went past " + std::to_string(entry.setLength) +
           " answers without reaching winscene");
      return;
    }
    q_ = {};
    q_.text = l.question;
    q_.since = now;
    q_.wantWrong = std::uniform_real_distribution<double>(0, 1)(rng_) < o_.wrong;
    questionOpen_ = true;
  }
  if (!q_.answerSeen && l.right) {
    q_.answerSeen = true;
    if (now - q_.since > longestWait_) {
      longestWait_ = now - q_.since;
      longestWaitScene_ = scene_;
    }
  }
  if (now - q_.since > kQuestionLimit) {
    Fail("autoplay: stall: '" + q_.text + "' in '" + scene_ + "' was not answered within 60 s");
    return;
  }
  if (hand_.keyed() && hand_.busy()) {
    // The touch is still on its way: what it brings is looked for once it is made.
    if (q_.wrongCheckUntil > 0) q_.wrongCheckUntil = now + 1.0;
    if (q_.rightTapped) nextTouch_ = std::max(nextTouch_, now + 0.5);
    return;
  }
  if (q_.wrongMadePending && !hand_.busy()) {
    q_.wrongMadePending = false;
    if (hand_.keyTapsDropped() == q_.droppedBefore) {
      q_.wrongGiven = true;
      ++wrongAnswers_;
      ear_.WrongAnswer(hand_.lastChooseAt());
      nextTouch_ = now + 2.0;  // the piece goes home first
      return;
    }
  }
  if (hand_.busy() || now < nextTouch_) return;
  if (q_.wrongCheckUntil > 0) {
    // A wrong try counts once the scene shows it was taken.
    if (l.triedWrong > q_.triedBefore) {
      q_.wrongGiven = true;
      ++wrongAnswers_;
      // By keys the touch began when the key that made it went out.
      ear_.WrongAnswer(hand_.keyed() ? std::max(q_.wrongAt, hand_.lastChooseAt()) : q_.wrongAt);
      q_.wrongCheckUntil = 0;
    } else if (now < q_.wrongCheckUntil) {
      return;
    } else {
      q_.wrongCheckUntil = 0;
    }
  }
  // A wrong first try, if a wrong answer can be touched soon enough.
  if (q_.wantWrong && !q_.wrongGiven && !q_.rightTapped && q_.wrongTries < 3 && now - q_.since < 20) {
    if (l.wrong) {
      q_.triedBefore = l.triedWrong;
      if (l.wrongTo) {
        Move(*l.wrong, *l.wrongTo);
      } else {
        hand_.Tap(*l.wrong);
      }
      ++q_.wrongTries;
      q_.wrongAt = now;
      if (l.wrongCountsWhenMade && hand_.keyed()) {
        q_.wrongMadePending = true;
        q_.droppedBefore = hand_.keyTapsDropped();
      } else if (l.wrongCountsWhenMade) {
        q_.wrongGiven = true;
        ++wrongAnswers_;
        ear_.WrongAnswer(now);
        nextTouch_ = now + 2.0;  // the piece goes home first
      } else {
        q_.wrongCheckUntil = now + 1.0;
      }
    }
    return;
  }
  if (l.right) {
    if (l.rightTo) {
      Move(*l.right, *l.rightTo);
    } else {
      hand_.Tap(*l.right);
    }
    q_.rightTapped = true;
    nextTouch_ = now + (l.rightTo ? 1.0 : 0.5);  // then again if it did not take
  }
}

void Autoplay::Ending() {
  if (o_.census && !finished_)
    CensusLine(("at the end, after " + std::to_string(setsFinished_) + " sets").c_str());
}

std::string Autoplay::Summary() const {
  std::string per;
  for (const auto& [scene, n] : setsPerScene_)
    per += (per.empty() ? "" : ", ") + scene + " " + std::to_string(n);
  char tail[400];
  std::snprintf(
      tail, sizeof tail,
      "), %d wrong answers of %d questions, longest unanswerable %.1f s%s%s%s, %d speech overlaps%s%s%s, "
      "%d wrong answers unheard",
      wrongAnswers_, answered_, longestWait_, longestWaitScene_.empty() ? "" : " (",
      longestWaitScene_.c_str(), longestWaitScene_.empty() ? "" : ")", ear_.overlaps(),
      ear_.firstOverlap().empty() ? "" : " (first: ", ear_.firstOverlap().c_str(),
      ear_.firstOverlap().empty() ? "" : ")", ear_.unheardWrong());
  const std::string slid =
      o_.input == RobotInput::Taps ? ", " + std::to_string(hand_.slid()) + " presses slid past a tap" : "";
  std::string keys;
  if (hand_.keyed()) {
    char k[200];
    std::snprintf(k, sizeof k,
                  "; %s: %ld keys, %ld drags by the pointer, %ld taps by the pointer, %ld dropped",
                  o_.input == RobotInput::Switch    ? "one switch"
                  : o_.input == RobotInput::Switch2 ? "two switches"
                                                    : "keys",
                  hand_.keysSent(), hand_.dragsByPointer(), hand_.pointerFallbacks(), hand_.keyTapsDropped());
    keys = k;
  }
  return "autoplay: " + std::to_string(setsFinished_) + " sets in " +
         std::to_string(static_cast<long>(robot::Now())) + " s of game time (" + per + tail + slid + keys +
         (stoppedBy_.empty() ? "" : "; " + stoppedBy_);
}

}  // namespace tt
