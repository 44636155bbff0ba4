#include "platform/Preferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Log.h"

namespace tt {
namespace {

// Real preferences are a few dozen bytes; anything this big is not ours.
constexpr size_t kMaxFileBytes = 64 * 1024;

struct State {
  std::string folder;
  std::map<std::string, int> values;
  bool open = false;
  bool dirty = false;
};

State& S() {
  static State state;
  return state;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return {};
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ErrnoText(int err) { return std::strerror(err); }

void LogUnreadable(const std::string& path, const std::string& why) {
  LogError("preferences: " + path + " is unreadable (" + why + "); using defaults");
}

// Returns the parsed values, or nullopt with `why` set. Missing is a success.
std::optional<std::map<std::string, int>> Load(const std::string& path, std::string& why) {
  std::map<std::string, int> values;
  // O_NONBLOCK so a FIFO in place of the file cannot hang start-up.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return values;
    why = ErrnoText(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    why = "oversized";
    return std::nullopt;
  }
  // Read one byte past the limit in case the file grew after fstat.
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = ErrnoText(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxFileBytes) {
      ::close(fd);
      why = "oversized";
      return std::nullopt;
    }
  }
  ::close(fd);

  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    why = e.byte >= text.size() ? "truncated" : "garbled";
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    // A number too large for a double (1e309) is an out_of_range, not a parse_error.
    why = "garbled";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    why = "garbled";
    return std::nullopt;
  }
  for (const auto& [key, value] : doc.items()) {
    // is_number_integer is false for bools and floats, which we reject too.
    bool fits = false;
    if (value.is_number_unsigned()) {
      fits = value.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
    } else if (value.is_number_integer()) {
      long long v = value.get<long long>();
      fits = v >= INT_MIN && v <= INT_MAX;
    }
    if (!fits) {
      // Named, cut short and escaped: a hand-edited value is found at once, and a
      // hostile key cannot write a line of its own.
      std::string name = key.size() > 40 ? key.substr(0, 40) + "..." : key;
      why = "garbled: " + nlohmann::json(name).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
            " is not a whole number";
      return std::nullopt;
    }
    values[key] = value.get<int>();
  }
  return values;
}

// One line per key pair keeps the file easy to read and edit by hand.
std::string Serialize(const std::map<std::string, int>& values) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out += ", ";
    first = false;
    out += nlohmann::json(key).dump();
    out += ": ";
    out += std::to_string(value);
  }
  out += "}\n";
  return out;
}

// mkdir -p with 0700 for the parts we create; returns 0 or an errno.
int MakeFolders(const std::string& folder) {
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return 0;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Returns an empty string on success, else what went wrong.
std::string WriteAtomically(const std::string& folder, const std::string& path, const std::string& data) {
  if (int err = MakeFolders(folder)) return "cannot create folder: " + ErrnoText(err);
  // A stale tmp of an older save is tidied away if it can be; whatever it is
  // (a directory, say), it is never in the way: each save writes a temporary of its own.
  const std::string legacyTmp = path + ".tmp";
  ::unlink(legacyTmp.c_str());
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return "cannot create a temporary next to " + path + ": " + ErrnoText(errno);
  std::string failure;
  if (!WriteAll(fd, data)) {
    failure = "write: " + ErrnoText(errno);
  } else if (::fsync(fd) != 0) {
    failure = "fsync: " + ErrnoText(errno);
  }
  if (::close(fd) != 0 && failure.empty()) failure = "close: " + ErrnoText(errno);
  if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) {
    failure = "rename: " + ErrnoText(errno);
  }
  if (!failure.empty()) {
    ::unlink(tmp.c_str());
    return failure;
  }
  // Without this the rename itself may not survive a power cut.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return "open folder for fsync: " + ErrnoText(errno);
  if (::fsync(dir) != 0) failure = "fsync folder: " + ErrnoText(errno);
  ::close(dir);
  return failure;
}

}  // namespace

std::string Preferences::DefaultFolder(const std::string& app) {
  // The XDG base directory rules say relative values must be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    std::string base = xdg;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return Join(base, app);
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  if (home.empty()) return {};
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return Join(Join(home, ".config"), app);
}

void Preferences::Open(std::string folder) {
  if (S().open) Close();
  State& s = S();
  s.folder = std::move(folder);
  s.values.clear();
  s.dirty = false;
  s.open = true;
  const std::string path = FilePath();
  if (path.empty()) return;
  std::string why;
  if (auto loaded = Load(path, why)) {
    s.values = std::move(*loaded);
  } else {
    LogUnreadable(path, why);
  }
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
  auto [it, inserted] = S().values.try_emplace(key, value);
  if (!inserted && it->second == value) return;
  it->second = value;
  S().dirty = true;
}

bool Preferences::HasKey(const std::string& key) { return S().values.count(key) != 0; }

void Preferences::Remove(const std::string& key) {
  if (S().values.erase(key) != 0) S().dirty = true;
}

std::vector<std::string> Preferences::Keys() {
  std::vector<std::string> keys;
  keys.reserve(S().values.size());
  for (const auto& kv : S().values) keys.push_back(kv.first);
  return keys;
}

void Preferences::Save() {
  State& s = S();
  const std::string path = FilePath();
  if (path.empty()) {
    Log("preferences: no folder is open; values kept in memory only");
    return;
  }
  std::string failure = WriteAtomically(s.folder, path, Serialize(s.values));
  if (!failure.empty()) {
    LogError("preferences: cannot save " + path + " (" + failure + "); values kept in memory");
    // A failed folder fsync still left the new file in place, so it is not dirty.
    if (failure.rfind("fsync folder", 0) != 0 && failure.rfind("open folder", 0) != 0) return;
  }
  s.dirty = false;
}

void Preferences::SaveIfDirty() {
  if (S().dirty) Save();
}

void Preferences::Close() {
  if (S().open) SaveIfDirty();
  S() = State{};
}

std::string Preferences::FilePath() { return Join(S().folder, "prefs.json"); }

}  // namespace tt
