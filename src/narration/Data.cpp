#include "narration/Data.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "narration/Words.h"

namespace tt {

namespace {

using nlohmann::json;

struct Loader {
  const json& cat;
  std::string* error;

  bool Fail(const std::string& line) {
    *error = "asset catalogue: " + line;
    return false;
  }
  bool Clip(const char* field, const AudioClip*& out) {
    if (!cat.contains(field) || !cat[field].is_string())
      return Fail(std::string("missing field '") + field + "'");
    std::string name = cat[field].get<std::string>();
    out = Assets::GetClip(name);
    if (!out) return Fail(std::string("'") + field + "' names unknown clip '" + name + "'");
    return true;
  }
  template <class T>
  bool List(const char* field, std::vector<const T*>& out, const T* (*lookup)(std::string_view),
            const char* kind) {
    if (!cat.contains(field) || !cat[field].is_array())
      return Fail(std::string("missing field '") + field + "'");
    out.clear();
    for (const auto& n : cat[field]) {
      const T* item = n.is_string() ? lookup(n.get<std::string>()) : nullptr;
      if (!item) return Fail(std::string("'") + field + "' names unknown " + kind + " '" + n.dump() + "'");
      out.push_back(item);
    }
    return true;
  }
  bool Clips(const char* field, std::vector<const AudioClip*>& out) {
    return List(field, out, &Assets::GetClip, "clip");
  }
  bool Sprites(const char* field, std::vector<const Sprite*>& out) {
    return List(field, out, &Assets::GetSprite, "picture");
  }
};

}  // namespace

bool Data::LoadFromAssets(std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  const json& m = Assets::manifest();
  if (!m.contains("catalogue") || !m["catalogue"].is_object()) {
    *error = "asset catalogue: the manifest has no catalogue";
    return false;
  }
  Data d;
  Loader l{m["catalogue"], error};
  bool ok =
      l.Sprites("objectSprites", d.objectSprites) && l.Sprites("countableSprites", d.countableSprites) &&
      l.Sprites("backgroundSprites", d.backgroundSprites) && l.Clips("numberSounds", d.numberSounds) &&
      l.Clips("appreciate", d.appreciate) && l.Clips("encourage", d.encourage) &&
      l.Clip("ascendingMusic", d.ascendingMusic) && l.Clip("descendingMusic", d.descendingMusic) &&
      l.Clip("countQuestion", d.countQuestion) && l.Clip("compareQuestion", d.compareQuestion) &&
      l.Clip("patternQuestion", d.patternQuestion) && l.Clip("addSubtractQuestion", d.addSubtractQuestion) &&
      l.Clip("ascendingQuestion", d.ascendingQuestion) &&
      l.Clip("descendingQuestion", d.descendingQuestion) && l.Clip("cheers", d.cheers) &&
      l.Clips("balloonPopClips", d.balloonPopClips) && l.Clips("gigglingClips", d.gigglingClips) &&
      l.Clips("fruitSplashClips", d.fruitSplashClips) && l.Clips("rocketLaunchClips", d.rocketLaunchClips) &&
      l.Clip("lesserThanSound", d.lesserThanSound) && l.Clip("greaterThanSound", d.greaterThanSound) &&
      l.Clip("equalToSound", d.equalToSound) && l.Clip("plusSound", d.plusSound) &&
      l.Clip("minusSound", d.minusSound) && l.Clip("intoSound", d.intoSound) &&
      l.Clips("instaClips", d.instaClips) && l.Clips("correctClips", d.correctClips) &&
      l.Clips("wrongClips", d.wrongClips) && l.Clips("dialogDisplayClips", d.dialogDisplayClips);
  if (!ok) return false;
  // What the narrator and the activities rely on.
  if (d.numberSounds.size() != 101)
    return l.Fail("'numberSounds' needs 101 clips (0 to 100), has " + std::to_string(d.numberSounds.size()));
  if (d.encourage.size() < 4)
    return l.Fail("'encourage' needs at least 4 clips, has " + std::to_string(d.encourage.size()));
  for (auto [field, size] : {std::pair{"appreciate", d.appreciate.size()},
                             {"balloonPopClips", d.balloonPopClips.size()},
                             {"gigglingClips", d.gigglingClips.size()},
                             {"rocketLaunchClips", d.rocketLaunchClips.size()},
                             {"backgroundSprites", d.backgroundSprites.size()}}) {
    if (size == 0) return l.Fail(std::string("'") + field + "' is empty");
  }
  if (d.objectSprites.size() < 56)
    return l.Fail("'objectSprites' needs at least 56 pictures, has " +
                  std::to_string(d.objectSprites.size()));
  std::set<std::string> names;
  for (const Sprite* s : d.objectSprites) {
    if (!names.insert(s->name).second) return l.Fail("'objectSprites' has the name '" + s->name + "' twice");
  }
  if (d.countableSprites.empty()) return l.Fail("'countableSprites' is empty");
  for (const Sprite* s : d.countableSprites) {
    if (!names.count(s->name))
      return l.Fail("'countableSprites' has '" + s->name + "', which is not in 'objectSprites'");
  }
  for (const auto& [field, value] : m["catalogue"].items()) {
    if (!value.is_string()) continue;
    if (const AudioClip* c = Assets::GetClip(value.get<std::string>())) d.clipFields_[field] = c;
  }
  // The words of the clips listed here, in the table the manifest names.
  if (!m.contains("words") || !m["words"].is_object() || !m["words"].contains("file") ||
      !m["words"]["file"].is_string()) {
    *error = "asset manifest: no word table";
    return false;
  }
  std::string table;
  if (!Assets::Resolve(m["words"]["file"].get<std::string>(), "words", &table, error)) return false;
  if (!Words::Load(table, error)) return false;
  // What the table says in words is speech: heard one clip at a time.
  for (const auto& [name, text] : Words::Table()["spoken"].items()) {
    if (const AudioClip* c = Assets::GetClip(name)) c->speech = true;
  }
  // The tunes are music; every other clip is a sound (the settings set each kind).
  for (const AudioClip* c : ClipGroup("music")) c->music = !c->speech;
  *this = std::move(d);
  return true;
}

const AudioClip* Data::Clip(std::string_view field) const {
  auto it = clipFields_.find(field);
  return it == clipFields_.end() ? nullptr : it->second;
}

Data& Data::Main() {
  static Data d;
  return d;
}

namespace {
template <class T>
std::vector<const T*> Group(const std::string& name, const T* (*lookup)(std::string_view)) {
  std::vector<const T*> out;
  const json& m = Assets::manifest();
  if (!m.contains("groups") || !m["groups"].contains(name)) return out;
  for (const auto& n : m["groups"][name]) {
    if (const T* item = n.is_string() ? lookup(n.get<std::string>()) : nullptr) out.push_back(item);
  }
  return out;
}
}  // namespace

std::string Data::GroupProblem(const std::string& name) {
  const json& m = Assets::manifest();
  const std::string where = "asset manifest " + Assets::manifestPath() + ": ";
  const auto groups = m.find("groups");
  if (groups == m.end() || !groups->is_object()) return where + "no groups, so no list '" + name + "'";
  const auto list = groups->find(name);
  if (list == groups->end() || !list->is_array()) return where + "no list '" + name + "' in its groups";
  if (list->empty()) return where + "the list '" + name + "' is empty";
  for (const json& n : *list) {
    const bool known =
        n.is_string() && (Assets::GetSprite(n.get<std::string>()) || Assets::GetClip(n.get<std::string>()));
    if (!known) return where + "the list '" + name + "' names unknown '" + n.dump() + "'";
  }
  return {};
}

std::vector<const Sprite*> Data::SpriteGroup(const std::string& name) {
  return Group(name, &Assets::GetSprite);
}
std::vector<const AudioClip*> Data::ClipGroup(const std::string& name) {
  return Group(name, &Assets::GetClip);
}

}  // namespace tt
