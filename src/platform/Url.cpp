/*
 * Hands web and appstream addresses to an opener program in a child process, and tells whether the
 * desktop has a program for a scheme. OpenUrl checks the address, collects finished openers, keeps
 * to a limit on running ones and spawns without a shell. The process ids live in one list behind a
 * mutex, which ReapOpeners works on too. HasSchemeHandler starts nothing: it gathers names from
 * the desktop's association lists and looks for their files.
 */
#include "platform/Url.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/Log.h"

extern char** environ;

namespace tt {
namespace {

// A child tapping a button over and over must not fork a pile of browsers.
constexpr size_t kMaxRunningOpeners = 8;

struct Openers {
  std::mutex mutex;
  std::vector<pid_t> pids;
};

Openers& Running() {
  static Openers openers;
  return openers;
}

// The caller must hold the mutex. With WNOHANG, waitpid returns 0 for a child still running, which
// stays listed; a finished one is collected here, or it would remain a zombie and count against
// the limit.
void ReapLocked(std::vector<pid_t>& pids) {
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int status = 0;
                              pid_t r = ::waitpid(pid, &status, WNOHANG);
                              // ECHILD: someone else reaped it (or SIGCHLD is ignored).
                              return r == pid || (r < 0 && errno != EINTR);
                            }),
             pids.end());
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool NoControlBytes(std::string_view url) {
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Without the cast, UTF-8 bytes would be negative where char is signed and pass for control
    // bytes.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// Absolute http(s) with a host, and no control bytes an opener could misread.
bool IsWebUrl(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  return NoControlBytes(url);
}

// appstream://<component id>: a software centre's page of a program. The id is
// reverse-DNS, letters, digits, dots, dashes and underscores, and nothing else.
bool IsAppstreamUrl(std::string_view url) {
  constexpr std::string_view kScheme = "appstream://";
  if (!StartsWithNoCase(url, kScheme)) return false;
  std::string_view id = url.substr(kScheme.size());
  if (id.empty() || id.size() > 255 || id.front() == '.' || id.front() == '-') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

// Enough of the URL to recognise it in the log, without dumping raw bytes.
std::string ForLog(std::string_view url) {
  std::string out;
  for (char c : url.substr(0, 80)) {
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (url.size() > 80) out += "...";
  return out;
}

int CloseAllButStdio(posix_spawn_file_actions_t* actions) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  return posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);
#else
  // Without closefrom: every descriptor open now, read from /proc.
  std::vector<int> fds;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    int own = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
      int fd = std::atoi(e->d_name);
      // The entries "." and ".." turn into 0 and drop out here along with stdio. own belongs to
      // this listing and is gone after closedir, so it needs no close action.
      if (fd > STDERR_FILENO && fd != own) fds.push_back(fd);
    }
    ::closedir(d);
  }
  for (int fd : fds) {
    if (int err = posix_spawn_file_actions_addclose(actions, fd)) return err;
  }
  return 0;
#endif
}

std::vector<std::string> Folders(const char* variable, const std::string& fallback) {
  const char* set = std::getenv(variable);
  // A variable set to nothing counts as unset. Empty pieces are dropped below, so "/a::/b" gives
  // two folders.
  std::string list = set && *set ? set : fallback;
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= list.size()) {
    size_t end = list.find(':', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) out.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::string Trimmed(const std::string& s) {
  // The carriage return is in the set so that lines ending in CRLF compare equal too.
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The desktop files a list (mimeapps.list, mimeinfo.cache) names for the type: in
// the sections that give programs, and apart those its [Removed Associations] take away.
void ReadAssociations(const std::string& path, const std::string& type, std::vector<std::string>& given,
                      std::vector<std::string>& removed) {
  // A list that cannot be opened yields no lines and adds nothing, so callers need not test for
  // it.
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line;
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || Trimmed(line.substr(0, eq)) != type) continue;
    std::vector<std::string>* into = nullptr;
    if (section == "[Removed Associations]") {
      into = &removed;
    } else if (section == "[Default Applications]" || section == "[Added Associations]" ||
               section == "[MIME Cache]") {
      into = &given;
    }
    // Other sections, and lines before the first heading, are passed over.
    if (!into) continue;
    const std::string ids = line.substr(eq + 1);
    // "a.desktop;b.desktop;" gives two ids; the empty piece after the last semicolon is not kept.
    size_t at = 0;
    while (at < ids.size()) {
      size_t end = ids.find(';', at);
      if (end == std::string::npos) end = ids.size();
      std::string id = Trimmed(ids.substr(at, end - at));
      if (!id.empty()) into->push_back(id);
      at = end + 1;
    }
  }
}

}  // namespace

// Meant for one component, not a whole URL: "/" and "&" are encoded too, and a "%" already there
// becomes "%25". It works byte by byte, so a UTF-8 é (C3 A9) gives "%C3%A9".
std::string PercentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    auto u = static_cast<unsigned char>(c);
    bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                      u == '-' || u == '.' || u == '_' || u == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0x0f];
    }
  }
  return out;
}

// Returns the opener's process id, or -1 after logging why. An id means only that the opener was
// started, not that a page has appeared.
int OpenUrl(const std::string& url, const std::string& opener) {
  if (!IsWebUrl(url) && !IsAppstreamUrl(url)) {
    LogError("url: refusing to open \"" + ForLog(url) + "\" (not an absolute http(s) or appstream URL)");
    return -1;
  }
  if (opener.empty()) {
    LogError("url: no opener program given for \"" + ForLog(url) + "\"");
    return -1;
  }
  Openers& running = Running();
  // Held until the new id is listed, so two threads cannot both take the last free place. Reaping
  // comes first so that finished openers do not count.
  std::lock_guard<std::mutex> lock(running.mutex);
  ReapLocked(running.pids);
  if (running.pids.size() >= kMaxRunningOpeners) {
    LogError("url: " + std::to_string(running.pids.size()) + " openers still running; not opening \"" +
             ForLog(url) + "\"");
    return -1;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (int err = posix_spawn_file_actions_init(&actions)) {
    LogError("url: cannot start " + opener + ": " + std::strerror(err));
    return -1;
  }
  // actions is already set up by now, so this way out has to destroy it.
  if (int err = posix_spawnattr_init(&attr)) {
    posix_spawn_file_actions_destroy(&actions);
    LogError("url: cannot start " + opener + ": " + std::strerror(err));
    return -1;
  }
  // The opener must not read the game's terminal input.
  int err = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Nor hold the game's files (fonts, sounds) open for as long as the browser runs,
  // whoever opened them without close-on-exec.
  if (err == 0) err = CloseAllButStdio(&actions);
  // Signal masks and ignored signals survive exec; give the browser a clean start.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, sig);
  // From the first failure on, the later steps are skipped, but both objects are still destroyed
  // below.
  if (err == 0) err = posix_spawnattr_setsigmask(&attr, &none);
  if (err == 0) err = posix_spawnattr_setsigdefault(&attr, &defaults);
  if (err == 0) {
    // Without these flags the mask and the default signals set above would be ignored.
    err = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  pid_t pid = -1;
  if (err == 0) {
    // argv is built by hand: the URL is one argument and no shell ever sees it.
    std::string arg0 = opener;
    std::string arg1 = url;
    // argv takes writable char pointers, hence the copies, and must end with a null.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    // Looks along PATH when opener has no slash, and passes on the game's own environment.
    err = posix_spawnp(&pid, opener.c_str(), &actions, &attr, argv, environ);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    LogError("url: cannot start " + opener + " for \"" + ForLog(url) + "\": " + std::strerror(err));
    return -1;
  }
  running.pids.push_back(pid);
  return static_cast<int>(pid);
}

// True when some list names a program for the scheme, no list removes it, and its desktop file is
// readable in an applications folder. For "appstream" the type looked up is
// "x-scheme-handler/appstream".
bool HasSchemeHandler(std::string_view scheme) {
  if (scheme.empty()) return false;
  std::string type = "x-scheme-handler/";
  for (char c : scheme) type += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  const char* home = std::getenv("HOME");
  const std::string h = home ? home : "";
  std::vector<std::string> apps;  // every applications folder, the user's first
  for (const std::string& d : Folders("XDG_DATA_HOME", h + "/.local/share"))
    apps.push_back(d + "/applications");
  for (const std::string& d : Folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    apps.push_back(d + "/applications");
  std::vector<std::string> lists;
  for (const std::string& d : Folders("XDG_CONFIG_HOME", h + "/.config"))
    lists.push_back(d + "/mimeapps.list");
  for (const std::string& d : Folders("XDG_CONFIG_DIRS", "/etc/xdg")) lists.push_back(d + "/mimeapps.list");
  for (const std::string& a : apps) {
    for (const char* name : {"/mimeapps.list", "/defaults.list", "/mimeinfo.cache"})
      lists.push_back(a + name);
  }
  std::vector<std::string> given, removed;
  // Every list is read before judging: a removal in one counts against a name given in another,
  // whatever their order.
  for (const std::string& list : lists) ReadAssociations(list, type, given, removed);
  for (const std::string& id : given) {
    if (std::find(removed.begin(), removed.end(), id) != removed.end()) continue;
    // A list can outlive the program it names.
    if (id.find('/') != std::string::npos) continue;
    for (const std::string& a : apps) {
      // The id is joined on as it stands, which is why one with a slash, pointing into another
      // folder, was passed over.
      if (::access((a + "/" + id).c_str(), R_OK) == 0) return true;
    }
  }
  return false;
}

// OpenUrl reaps only when it is called, so without this an opener that has ended stays a zombie
// until the next link.
void ReapOpeners() {
  Openers& running = Running();
  std::lock_guard<std::mutex> lock(running.mutex);
  ReapLocked(running.pids);
}

}  // namespace tt
