#include "narration/Words.h"

#include <fstream>

namespace tt::Words {

namespace {

using nlohmann::json;

// What the game reads of every table: the screen texts, the words of the clips
// and the spoken sentences.
const char* const kSections[] = {"screen", "spoken", "sentences"};
// The sentences the narrator composes.
const char* const kSentences[] = {"sum", "comparison", "times_row"};

json& Current() {
  static json t = json::object();
  return t;
}

// "{a} {op} {b}" -> a, op, b; empty when a part is not in braces.
std::vector<std::string> Parts(const std::string& sentence) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < sentence.size()) {
    if (sentence[i] == ' ') {
      ++i;
      continue;
    }
    const size_t close = sentence.find('}', i);
    if (sentence[i] != '{' || close == std::string::npos || close == i + 1) return {};
    out.push_back(sentence.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  return out;
}

}  // namespace

bool Use(const json& table, const std::string& what, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  auto fail = [&](const std::string& why) {
    *error = "word table " + what + ": " + why;
    return false;
  };
  if (!table.is_object()) return fail("not a table");
  for (const char* section : kSections) {
    if (!table.contains(section) || !table[section].is_object())
      return fail(std::string("no '") + section + "'");
    for (const auto& [id, text] : table[section].items()) {
      if (!text.is_string()) return fail(std::string("'") + section + "." + id + "' is not a text");
    }
  }
  for (const char* s : kSentences) {
    const json& sentences = table["sentences"];
    if (!sentences.contains(s)) return fail(std::string("no sentence '") + s + "'");
    if (Parts(sentences[s].get<std::string>()).empty())
      return fail(std::string("the sentence '") + s + "' is not a row of {parts}");
  }
  Current() = table;
  return true;
}

bool Load(const std::string& path, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  std::ifstream in(path);
  if (!in) {
    *error = "missing word table: " + path;
    return false;
  }
  json t;
  try {
    in >> t;
  } catch (const std::exception&) {
    *error = "unreadable word table: " + path;
    return false;
  }
  return Use(t, path, error);
}

const json& Table() { return Current(); }

std::string Text(const std::string& id) {
  const json& t = Current();
  if (t.contains("screen") && t["screen"].contains(id)) return t["screen"][id].get<std::string>();
  return "[" + id + "]";
}

std::string Format(const std::string& id, const std::map<std::string, std::string>& parts) {
  std::string s = Text(id);
  for (const auto& [name, value] : parts) {
    const std::string key = "{" + name + "}";
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
      s.replace(at, key.size(), value);
  }
  return s;
}

std::vector<Said> Compose(const std::string& sentence, const std::map<std::string, const AudioClip*>& slots) {
  const json& t = Current();
  std::vector<Said> out;
  if (!t.contains("sentences") || !t["sentences"].contains(sentence)) return out;
  for (std::string& part : Parts(t["sentences"][sentence].get<std::string>())) {
    auto slot = slots.find(part);
    const AudioClip* clip = slot != slots.end() ? slot->second : Assets::GetClip(part);
    out.push_back({std::move(part), clip});
  }
  return out;
}

}  // namespace tt::Words
