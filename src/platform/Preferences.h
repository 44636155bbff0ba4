#pragma once
// The game's small preferences store: string keys to integers, kept in one
// human-readable JSON file. Main thread only; every call is cheap except Save.
#include <string>
#include <vector>

namespace tt {

class Preferences {
 public:
  // $XDG_CONFIG_HOME/<app> when XDG_CONFIG_HOME is set and absolute, else
  // $HOME/.config/<app> (no trailing slash). Empty when no home is known.
  static std::string DefaultFolder(const std::string& app);
  // Loads <folder>/prefs.json. A bad file logs one line and gives defaults;
  // it is left untouched until the next Save. An already open store is closed first.
  static void Open(std::string folder);
  static int GetInt(const std::string& key, int defaultValue);
  // In memory only; Save or SaveIfDirty writes it.
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  // In memory only, like SetInt.
  static void Remove(const std::string& key);
  // Every key held, in sorted order.
  static std::vector<std::string> Keys();
  // Atomic replace of the file. A failure logs one line; values stay in memory.
  static void Save();
  static void SaveIfDirty();
  // SaveIfDirty, then forget every value and the folder.
  static void Close();
  static std::string FilePath();
};

}  // namespace tt
