#include "core/Activity.h"

#include <set>

#include "narration/Data.h"
#include "platform/Assets.h"

namespace tt {

namespace {
ActivityList& List() {
  static ActivityList list;
  return list;
}
}  // namespace

const ActivityList& Activities() { return List(); }

void SetActivities(ActivityList list) { List() = std::move(list); }

const Activity* ActivityOfScene(std::string_view scene) {
  for (const Activity& a : List()) {
    for (const ActivityScene& s : a.scenes) {
      if (s.name == scene) return &a;
    }
  }
  return nullptr;
}

const ActivityScene* ActivitySceneNamed(std::string_view scene) {
  for (const Activity& a : List()) {
    for (const ActivityScene& s : a.scenes) {
      if (s.name == scene) return &s;
    }
  }
  return nullptr;
}

const ActivityScene* CardScene(const Activity& a, int range) {
  for (const ActivityScene& s : a.scenes) {
    if (s.route.empty() && s.cornerCard.empty() && (s.range == 0 || s.range == range)) return &s;
  }
  return nullptr;
}

std::vector<std::string> ActivityProblems(const ActivityList& list) {
  std::vector<std::string> out;
  std::set<std::string> scenes, cards;
  for (const Activity& a : list) {
    const std::string who = "activity '" + a.name + "': ";
    if (!cards.insert(a.card.object).second) out.push_back(who + "a second card named " + a.card.object);
    if (!Assets::GetSprite(a.card.picture)) out.push_back(who + "no picture '" + a.card.picture + "'");
    for (const ActivityScene& s : a.scenes) {
      if (!scenes.insert(s.name).second) out.push_back(who + "a second scene named " + s.name);
      if (!s.cornerPicture.empty() && !Assets::GetSprite(s.cornerPicture))
        out.push_back(who + "no picture '" + s.cornerPicture + "'");
      if (s.range != 0 && s.range != 20 && s.range != 100)
        out.push_back(who + s.name + " opens at range " + std::to_string(s.range) + ", not 20 or 100");
    }
    for (const std::string& field : a.clips) {
      if (!Data::Main().Clip(field)) out.push_back(who + "the catalogue has no clip field '" + field + "'");
    }
  }
  return out;
}

}  // namespace tt
