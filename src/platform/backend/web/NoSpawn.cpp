// A page starts no programs: links go to the page itself (OpenAskedUrls in WebMain),
// and emscripten's libc declares posix_spawnp without having it.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
