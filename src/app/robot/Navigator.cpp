#include "app/robot/Navigator.h"

#include <algorithm>

#include "core/Activity.h"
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
                                        "Canvas/QuitDialog/Panel/NoButton",
                                        "Canvas/GrownUpGate/Panel/CloseButton"};
  for (const char* path : kAlways) {
    if (SceneObject* c = Control(path)) {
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

bool Navigator::SetRange(int range) {
  const std::string panel = "Canvas/SettingsDialog/Panel/";
  if (!FindObject("Canvas/SettingsDialog")) {
    if (SceneObject* b = Control("Canvas/SettingsButton")) hand_.Tap(b->position());
    return false;
  }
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
  const bool setting = routeStep_ == 0 && t.range != 0 && knownRange_ != t.range;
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
