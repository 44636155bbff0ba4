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
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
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

}  // namespace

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

int OpenUrl(const std::string& url, const std::string& opener) {
  if (!IsWebUrl(url)) {
    LogError("url: refusing to open \"" + ForLog(url) + "\" (not an absolute http(s) URL)");
    return -1;
  }
  if (opener.empty()) {
    LogError("url: no opener program given for \"" + ForLog(url) + "\"");
    return -1;
  }
  Openers& running = Running();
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
  if (err == 0) err = posix_spawnattr_setsigmask(&attr, &none);
  if (err == 0) err = posix_spawnattr_setsigdefault(&attr, &defaults);
  if (err == 0) {
    err = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  pid_t pid = -1;
  if (err == 0) {
    // argv is built by hand: the URL is one argument and no shell ever sees it.
    std::string arg0 = opener;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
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

void ReapOpeners() {
  Openers& running = Running();
  std::lock_guard<std::mutex> lock(running.mutex);
  ReapLocked(running.pids);
}

}  // namespace tt
