#include "app/robot/Navigator.h"

#include <algorithm>

#include "core/Activity.h"
#include "core/NumberWords.h"
#include "narration/Words.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace tt::robot {

namespace {

// The screens the cards' routes pass (their paths up to the panel), the last
// opened first: the robot backs out of them between trips.
std::vector<std::string> RouteScreens() {
  std::vector<std::string> screens;
  for (const Activity& a : Activities()) {
    for (const ActivityScene& s : a.scenes) {
      for (const std::string& step : s.route) {
        const size_t panel = step.find("/Panel/");
        if (panel == std::string::npos) continue;
        std::string screen = step.substr(0, panel);
        if (std::find(screens.begin(), screens.end(), screen) == screens.end()) screens.push_back(screen);
      }
    }
  }
  std::reverse(screens.begin(), screens.end());
  return screens;
}

constexpr const char* kGate = "Canvas/GrownUpGate";

// The digits the gate shows as typed, from its boxes.
std::string GateTyped() {
  std::string typed;
  for (int k = 0;; ++k) {
    SceneObject* digit = FindObject(std::string(kGate) + "/Panel/Entry/Box" + std::to_string(k) + "/Digit");
    const UIText* t = digit ? digit->GetComponent<UIText>() : nullptr;
    if (!t) return typed;
    typed += t->text;
  }
}

}  // namespace

std::vector<Trip> Trips(bool playable) {
  std::vector<Trip> trips;
  for (int range : {20, 100}) {
    for (const Activity& a : Activities()) {
      for (const ActivityScene& s : a.scenes) {
        // At 20 the scenes of any range and those of 20; at 100 those of 100.
        if (range == 20 ? s.range == 100 : s.range != 100) continue;
        // A card whose activity is not in this build yet leads nowhere.
        if (SceneManager::BuildIndexOf(s.name) < 0) continue;
        if (playable && !s.look) continue;
        std::vector<std::string> route = {"Canvas/" + a.card.object};
        if (!s.cornerCard.empty()) route.front() += "/" + s.cornerCard;
        route.insert(route.end(), s.route.begin(), s.route.end());
        // The card's label as the screen shows it (an id the table lacks as it is).
        std::string card = Words::Text(a.card.label);
        if (Words::IsMissing(card)) card = a.card.label;
        trips.push_back({s.label.empty() ? card : s.label, route, s.range, s.name});
      }
    }
  }
  return trips;
}

SceneObject* Navigator::Home() { return Control("Canvas/HomeButton"); }

bool Navigator::CloseDialogs(bool keepSettings) {
  // What a child may have opened, or what opens by itself (the privacy notice).
  static const char* const kAlways[] = {"Canvas/PrivacyDialog/Panel/CloseButton",
                                        "Canvas/QuitDialog/Panel/NoButton"};
  for (const char* path : kAlways) {
    if (SceneObject* c = Control(path)) {
      hand_.Tap(c->position());
      return true;
    }
  }
  // The gate: typed through when it stands before the settings asked for, else closed.
  if (FindObject(kGate)) {
    if (keepSettings && gateAsked_) {
      TypeGateNumber();
      return true;
    }
    if (SceneObject* c = Control(std::string(kGate) + "/Panel/CloseButton")) {
      hand_.Tap(c->position());
      return true;
    }
  }
  if (routeStep_ > 0) return false;
  std::vector<std::string> betweenTrips;
  if (!keepSettings) betweenTrips.push_back("Canvas/SettingsDialog/Panel/CloseButton");
  for (const std::string& screen : RouteScreens()) betweenTrips.push_back(screen + "/Panel/BackButton");
  for (const std::string& path : betweenTrips) {
    if (SceneObject* c = Control(path)) {
      hand_.Tap(c->position());
      return true;
    }
  }
  return false;
}

void Navigator::TypeGateNumber() {
  const std::string panel = std::string(kGate) + "/Panel/";
  SceneObject* words = FindObject(panel + "Words");
  const UIText* shown = words ? words->GetComponent<UIText>() : nullptr;
  // Read once a number: the words stay while it is typed.
  if (shown && shown->text != gateWords_) {
    gateWords_ = shown->text;
    gateNumber_ = NumberFromWords(gateWords_);
  }
  const int number = shown ? gateNumber_ : 0;
  const std::string want = number > 0 ? std::to_string(number) : "";
  const std::string typed = GateTyped();
  std::string key;
  if (FindObject(panel + "Resting")) {
    key = "CloseButton";  // a child's three wrong numbers rest it: no settings this trip
    gateRests_ = true;
  } else if (want.empty()) {
    key = "CloseButton";  // words it cannot read: out, and ask again
  } else if (typed.size() < want.size() && want.compare(0, typed.size(), typed) == 0) {
    key = std::string("Key") + want[typed.size()];
  } else {
    key = "DeleteKey";  // someone else's digits first
  }
  if (SceneObject* c = Control(panel + key)) hand_.Tap(c->position());
}

bool Navigator::SetRange(int range) {
  const std::string panel = "Canvas/SettingsDialog/Panel/";
  if (!FindObject("Canvas/SettingsDialog")) {
    if (SceneObject* b = Control("Canvas/SettingsButton")) {
      hand_.Tap(b->position());
      gateAsked_ = true;
    }
    return false;
  }
  gateAsked_ = false;
  SceneObject* want = FindObject(panel + "Toggle" + std::to_string(range));
  Toggle* t = want ? want->GetComponent<Toggle>() : nullptr;
  if (t && !t->isOn()) {
    if (SceneObject* c = Control(panel + "Toggle" + std::to_string(range))) hand_.Tap(c->position());
    return false;
  }
  if (t && t->isOn()) {
    if (SceneObject* c = Control(panel + "CloseButton")) {
      hand_.Tap(c->position());
      knownRange_ = range;
      return true;
    }
  }
  return false;
}

bool Navigator::Step() {
  const double now = Now();
  if (trips_.empty() || hand_.busy() || now < nextTouch_) return false;
  nextTouch_ = now + 0.4;
  const Trip& t = trip();
  const bool needsRange = routeStep_ == 0 && t.range != 0 && knownRange_ != t.range;
  if (needsRange && gateRests_) {
    // No settings for now: on to a card that goes at any range.
    next_ = (next_ + 1) % trips_.size();
    return false;
  }
  const bool setting = needsRange;
  if (CloseDialogs(setting)) return false;
  if (setting) {
    SetRange(t.range);
    return false;
  }
  SceneObject* c = Control(t.route[routeStep_]);
  if (!c) {
    // The screen the last tap should have opened did not come: from the card again.
    if (routeStep_ > 0 && now - routeSince_ > 3) routeStep_ = 0;
    return false;
  }
  hand_.Tap(c->position());
  routeSince_ = now;
  if (++routeStep_ < t.route.size()) return false;
  routeStep_ = 0;
  return true;
}

Navigator::RewardTap Navigator::Reward(bool playAgain) {
  if (SceneObject* again = Control("Canvas/PlayAgainButton")) {
    if (playAgain) {
      hand_.Tap(again->position());
      return RewardTap::PlayAgain;
    }
    if (SceneObject* home = Home()) {
      hand_.Tap(home->position());
      return RewardTap::Home;
    }
  }
  // Pop what flies by.
  SceneObject* trigger = FindObject("Trigger");
  for (size_t i = 0; trigger && i < trigger->childCount(); ++i) {
    SceneObject* o = trigger->child(i);
    if (o->isDestroyed() || !o->activeInHierarchy()) continue;
    if (o->name != "Balloon" && o->name != "Fall" && o->name != "Rocket") continue;
    Vec3 p = o->position();
    if (!InView(p, 0.8f) || !Reaches(o, p)) continue;
    hand_.Tap(p);
    return RewardTap::Pop;
  }
  return RewardTap::Nothing;
}

}  // namespace tt::robot
