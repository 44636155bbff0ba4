#pragma once
// Every word the game shows or says, from the table of one language
// (text/<language>.json, in the assets as words.json): screen texts by id, the
// words of each voice clip, and the order of the parts of each spoken sentence.
// The table is read at start-up beside the manifest rather than compiled in, so
// that a second language is a new table and a voice recipe, not a new program.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Assets.h"

namespace tt::Words {

// Reads and checks a table; on failure returns false with one line naming the
// file, and keeps the table in use.
bool Load(const std::string& path, std::string* error);
// The same from a table already parsed; what names it in an error line.
bool Use(const nlohmann::json& table, const std::string& what, std::string* error);
const nlohmann::json& Table();

// A screen text; an id the table lacks shows as "[id]", plain to see.
std::string Text(const std::string& id);
// A screen text with its {name} parts filled in: Format("times.row", {{"a", "3"}, ...}).
std::string Format(const std::string& id, const std::map<std::string, std::string>& parts);
inline bool IsMissing(const std::string& shown) {
  return shown.size() > 2 && shown.front() == '[' && shown.back() == ']';
}

// One part of a spoken sentence: the slot it fills and its clip.
struct Said {
  std::string part;
  const AudioClip* clip = nullptr;
};
// A sentence of the table in the order it is said. A part the caller names in
// slots takes that clip (maybe none); any other part is a word of the language
// itself, the clip of that id.
std::vector<Said> Compose(const std::string& sentence, const std::map<std::string, const AudioClip*>& slots);

}  // namespace tt::Words
